#pragma once
// What a writer sends that no screen cell shows and must send whatever it draws: at the
// start, to a terminal it knows nothing of, and around the run, to set and give back the
// modes it runs in. The bound of the first and of the last step counts these on both
// sides, as the bound of a writer that sets and restores the same modes; the bytes sent
// stay every byte the program wrote.
#include <string_view>

#include "bench/screen_cost.h"

// A terminal of unknown contents, pen and cursor: SGR 0, home and erase, the cursor shown
// and its shape set where the terminal has those, each in its shortest form.
long UnknownTerminalBytes(const BoundWays& ways);
// The mode strings in output, as sent: DEC private modes set, reset, saved and restored,
// window title operations and the title itself, the character set chosen, the Linux
// console's bell settings. The cursor's
// visibility and shape, which the screen's bound counts where they change, only with
// cursor (where the screen's bound leaves them out), and so the reset of the pen.
long ModeBytes(std::string_view output, bool cursor);
// The restore's move to the place it leaves the cursor at: absolute, as the same text
// serves a signal that cuts a frame short. Its length, with the place (1-based) in column
// and row; 0 when output has none.
long RestorePosition(std::string_view output, int& column, int& row);
