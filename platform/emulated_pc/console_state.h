#pragma once
// Between the console's own files: the pieces of its state that more than one of them uses.
#include <string_view>

// Writes text at the cursor in the console's colours, whatever I/O status or break is
// pending (the runtime's own messages and the break's "^C").
void WriteConsoleRaw(std::string_view text);

// When a Ctrl-Break is pending: "^C" and a line end, then the end with exit code 255.
void EndOnPendingBreak();

void ResetIoStatus();
void ResetLineInput();
