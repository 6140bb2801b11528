#pragma once
// Between the console's own files: its state, one record that ResetConsole sets back, and
// the pieces that more than one of them uses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ConsoleState {
  uint8_t attribute = 0x07;  // the console's colours
  bool screenTaken = false;  // the first clear of the screen has happened
  int pendingScan = -1;      // the scan code the next ReadKey returns after an extended key's 0
  int ioStatus = 0;          // the pending I/O status, 0 for none
  // The line handed on by the last Enter, with its line end, and how far it has been read.
  std::string line;
  std::size_t readPosition = 0;
  // The characters of the last line typed, for Ctrl-D and Ctrl-F.
  std::string previousLine;
};

extern ConsoleState Console;

// Writes text at the cursor in the console's colours, whatever I/O status or break is
// pending (the runtime's own messages and the break's "^C").
void WriteConsoleRaw(std::string_view text);

// When a Ctrl-Break is pending: "^C" and a line end, then the end with exit code 255.
void EndOnPendingBreak();
