#pragma once
// A program such as make run to its end with standard input from /dev/null and the
// variables an outer make or the user may have set taken away, so that they do not steer it.
#include <string>
#include <vector>

namespace e2e {

// The variables RunQuietly takes away.
extern const std::vector<std::string> SteeringVariables;

struct MakeRun {
  int code = -1;       // the exit code, or 128 and the signal
  std::string output;  // standard output and standard error together
};

// argv[0] is looked up on PATH; the output goes through the file log.
MakeRun RunQuietly(const std::vector<std::string>& argv, const std::string& log);

}  // namespace e2e
