#pragma once
// The emulated PC as a program finds it at start: a blank screen, the console without a
// status, a break or a line, no key waiting and the heap unused. For tests, which run many
// programs in one process.
void ResetEmulatedPc();
