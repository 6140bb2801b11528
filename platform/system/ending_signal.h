#pragma once
// What must be done before the program ends by a signal, such as keeping the session's
// tables: set by the program, run by whichever signal handler ends it. An allocation that
// fails ends the program the same way.
using EndingSignalHook = void (*)();

// Called once, from the handler of the first signal that ends the program (INT, the
// Ctrl-Break from outside, among them; not a crash), with every signal blocked and before
// the terminal is restored. It may make only async-signal-safe calls. Null: none.
void SetEndingSignalHook(EndingSignalHook hook);
// Runs the hook that is set, once, whichever ending comes first; async-signal-safe.
void RunEndingSignalHook();

// From now on an allocation that cannot be had ends the program, not an exception: with
// every signal blocked the ending hook runs (the session's tables kept), a save's temporary
// file is removed, then giveBack (the terminal's restore, or
// null), then message (a text that lives as long as the program) goes to standard error
// and the program exits with 1. Nothing on the way allocates.
void EndOnAllocationFailure(const char* message, void (*giveBack)());
