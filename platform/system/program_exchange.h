#pragma once
// Running helper programs that read while they write (git cat-file --batch), one or more at
// once: each one's standard input fed from a buffer while its standard output is taken piece
// by piece as it comes, all through one poll, so that no one waits for another however much
// each holds. What one prints may become another's input: the taker of one adds to the
// other's buffer (git log naming the objects git cat-file is to read). Standard error is
// left on ours. No shell is involved.
//
// The caller ignores SIGPIPE (IgnoreWriteSignals): a program that ends before it has read
// all of its input is no reason for this one to end.
#include <functional>
#include <span>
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

// Each piece of output as it comes, then an empty piece when it has ended; false: no more
// is wanted (both pipes are closed, so the program ends at its next read or write).
using OutputTaker = std::function<bool(std::string_view piece)>;

struct ProgramConversation {
  std::vector<std::string> arguments;  // arguments[0] is looked up on PATH when it holds no '/'
  std::string input = {};              // fed as the program reads; a taker may add to it
  bool inputComplete = true;  // false: more may come; a taker sets it, else it is set once
                              // no program whose input is complete is left to be read
  OutputTaker take = {};
  ProgramStatus status = {};
  bool quietErrors = false;  // its standard error goes to /dev/null: a question whose "no" is an answer
};

// Runs them all at once and waits for each; each one's status tells how it went.
void ConverseWithPrograms(std::span<ProgramConversation> programs);

// One program with all of its input known.
ProgramStatus ExchangeWithProgram(const std::vector<std::string>& arguments, std::string_view input,
                                  const OutputTaker& take, bool quietErrors = false);
