#pragma once
// Keys from the terminal: bytes read when poll() says so, decoded, and delivered to the
// keyboard queue; Ctrl-C and SIGINT become Ctrl-Break. While the terminal is too small
// keys are dropped, so that none acts on a screen nobody sees; Ctrl-C still ends the
// program.
#include "platform/terminal/key_decoder.h"

// keys: the terminal's own strings for its keys, taken before the decoder's reading.
void StartTerminalInput(bool linuxConsole, const TerminalKeySequences& keys);
// Waits up to milliseconds (-1: no limit, 0: only what has arrived) for a key or a break.
void WaitForTerminalInput(int milliseconds);
// As at start-up: no bytes pending in the decoder, no key delivered.
void ResetTerminalInput();
