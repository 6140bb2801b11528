#pragma once
// The forms a terminal type has, as the system's terminfo database lists them, for the
// bound of its steps: each counts where the entry has the capability.
#include "bench/screen_cost.h"

// All forms off but those every ANSI terminal has when the database has no entry for term.
BoundWays WaysOfTerminal(const char* term);
