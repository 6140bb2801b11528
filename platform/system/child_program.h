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

// Runs the program open on the descriptor (so no name is looked up again; the descriptor
// is closed) with the
// arguments (the first is its name) in the foreground, with every signal at its default.
// From then on every signal that would end this process (hang-up, interrupt, quit,
// termination, the user, alarm and real-time signals and the rest, not the faults) is
// passed on to it instead; one that comes after it ended is dropped, as this process is
// about to end as it did. A stop (TSTP) and a continue are passed on too; when it stops,
// this process stops along with it and passes the continue on.
ProgramEnd RunChildProgram(int program, const std::vector<std::string>& arguments);
// Ends this process as the child ended: with its exit code, or by the same signal.
[[noreturn]] void EndLikeChild(const ProgramEnd& end);
