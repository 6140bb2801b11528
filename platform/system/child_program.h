#pragma once
// Running another program on this terminal and waiting for it, so that the runner can
// clean up after it whatever way it ends.
#include <string>
#include <vector>

struct ProgramEnd {
  bool started = false;  // false: it could not be run; error tells why
  int error = 0;
  bool bySignal = false;
  int code = 0;  // the exit code, or the signal that ended it
};

// Runs path with the arguments (the first is its name) in the foreground. While it runs,
// a hang-up, interrupt, quit or termination sent to this process is passed on to it
// instead of ending this one; when it stops (job control), this process stops too and
// passes the continue on.
ProgramEnd RunChildProgram(const std::string& path, const std::vector<std::string>& arguments);
// Ends this process as the child ended: with its exit code, or by the same signal.
[[noreturn]] void EndLikeChild(const ProgramEnd& end);
