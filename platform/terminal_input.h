#pragma once
// Keys from the terminal: bytes read when poll() says so, decoded, and delivered to the
// keyboard queue; Ctrl-C and SIGINT become Ctrl-Break. While the terminal is too small
// keys are held back until a resize makes room.
void StartTerminalInput(bool linuxConsole);
// Waits up to milliseconds (-1: no limit, 0: only what has arrived) for a key or a break.
void WaitForTerminalInput(int milliseconds);
