#pragma once
// The terminal as the program must hand it back to the shell.
#include "harness/vterm_terminal.h"

namespace e2e {

// The modes of before the start, the cursor shown, and what the shell writes next in the
// terminal's own colours. Writes a cell of its own at the bottom right.
void ExpectTerminalRestored(VtermTerminal& terminal);

}  // namespace e2e
