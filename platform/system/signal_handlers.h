#pragma once
// Setting how a signal is handled, the one way every part of the program does it, and the
// signals a program that writes files and pipes turns into errors.
#include <cstdint>

struct SignalHandling {
  void (*handler)(int);    // a function, SIG_DFL or SIG_IGN
  bool blockAll = false;   // every other signal waits while the handler runs
  bool restart = true;     // a system call the signal interrupts is restarted
  int extraFlags = 0;      // further SA_ flags (SA_ONSTACK ...)
};

// Async-signal-safe, so a handler may set a signal back to its default.
void SetSignalHandling(int signalNumber, SignalHandling handling);

// For a program that writes files and pipes: a write to a closed pipe or past the file size
// limit fails (EPIPE, EFBIG) for the caller to report, instead of ending the program by
// SIGPIPE or SIGXFSZ in the middle of it.
void IgnoreWriteSignals();
// The error of a write whose reader has gone (EPIPE).
bool IsReaderGone(int error);
