#pragma once
// The real terminal: raw mode on the controlling terminal, the emulated screen drawn at its
// top-left, keys decoded from the terminal's byte sequences. Ends the process with a
// message and exit code 1 when standard input or output is not a terminal.
void InstallTerminalBackend();
// The terminal room's state as at start-up (its modes, display and input), for tests.
void ResetTerminal();
