#pragma once
// The one reset of the program's state for tests, which run many programs in one process:
// the scripted display and host installed, and every record the program keeps from start-up
// to exit (the emulated PC, the table store and labels, the key bindings, the program's
// directory, the pinned table, the loaded copy, the signal rescue and the ending hook, the
// file calls and the save's temporary file, the terminal room) as before start-up.
void ResetProgramState();
