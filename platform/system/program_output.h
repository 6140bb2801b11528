#pragma once
// Running a helper program (git) to read what it prints: its standard output captured, its
// standard error left on ours (unless asked to be quiet), standard input the text given (empty
// by default). No shell is involved.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ProgramOutput {
  bool started = false;  // false: it could not be run; error tells why
  int error = 0;
  int code = 0;  // the exit code; 128 and the signal when a signal ended it
  std::string out;
  bool cut = false;  // it printed more than the limit: out holds the first bytes, the rest was never read
  bool Succeeded() const { return started && code == 0; }
};

struct CaptureOptions {
  bool quiet = false;  // its standard error goes to /dev/null: a question whose "no" is an answer
  // Of its output at most limit bytes are kept; past them its output is closed, which ends a
  // program that goes on writing (SIGPIPE), so that no program's output takes more memory.
  std::size_t limit = SIZE_MAX;
  std::string_view input = {};
};

// Runs arguments[0], looked up on PATH when it holds no '/', and waits for it.
ProgramOutput CaptureProgramOutput(const std::vector<std::string>& arguments,
                                   CaptureOptions options = {});

// The first executable file of that name in a directory of PATH; empty when none. Only
// absolute directories count: what is found must be found from any working directory.
std::string FindOnPath(const std::string& name);
// Whether the two paths name the same file (links followed); false when either is missing.
bool SameFile(const std::string& first, const std::string& second);
// The path this program was started by, as its caller gave it (argv[0]).
std::string InvocationPath();
