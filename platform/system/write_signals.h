#pragma once
// For a program that writes files and pipes: a write to a closed pipe or past the file size
// limit fails (EPIPE, EFBIG) for the caller to report, instead of ending the program by
// SIGPIPE or SIGXFSZ in the middle of it.
void IgnoreWriteSignals();
// The error of a write whose reader has gone (EPIPE).
bool IsReaderGone(int error);
