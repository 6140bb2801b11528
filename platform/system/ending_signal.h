#pragma once
// What must be done before the program ends by a signal, such as keeping the session's
// tables: set by the program, run by whichever signal handler ends it.
using EndingSignalHook = void (*)();

// Called once, from the handler of the first signal that ends the program (INT, the
// Ctrl-Break from outside, among them; not a crash), with every signal blocked and before
// the terminal is restored. It may make only async-signal-safe calls. Null: none.
void SetEndingSignalHook(EndingSignalHook hook);
// Runs the hook that is set, once, whichever ending comes first; async-signal-safe.
void RunEndingSignalHook();
