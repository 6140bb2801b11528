#pragma once
// Running a helper program that reads while it writes (git cat-file --batch): its standard
// input fed from a buffer while its standard output is taken piece by piece as it comes,
// both through one poll, so that neither waits for the other however much each holds. Its
// standard error is left on ours. No shell is involved.
//
// The caller ignores SIGPIPE (IgnoreWriteSignals): a program that ends before it has read
// all of its input is no reason for this one to end.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ProgramStatus {
  bool started = false;  // false: it could not be run; error tells why
  int error = 0;
  int code = 0;  // the exit code; 128 and the signal when a signal ended it
  bool stopped = false;  // the taker wanted no more: the rest was not read
  bool Succeeded() const { return started && code == 0 && !stopped; }
};

// Each piece of output as it comes; false: no more is wanted (both pipes are closed, so the
// program ends at its next read or write, and it is waited for).
using OutputTaker = std::function<bool(std::string_view piece)>;

// Runs arguments[0], looked up on PATH when it holds no '/', with input on its standard
// input (closed after the last byte), hands its output to take and waits for it.
ProgramStatus ExchangeWithProgram(const std::vector<std::string>& arguments, std::string_view input,
                                  const OutputTaker& take);
