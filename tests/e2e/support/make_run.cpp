/*
 * Runs a command in a forked child whose output goes to a log file, waits for it to end, and
 * returns its exit code with the log's contents.
 */
#include "support/make_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "harness/sandbox.h"

namespace e2e {

const std::vector<std::string> SteeringVariables = {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES", "DESTDIR",
                                                    "PREFIX",    "BUILD",  "JOBS",      "CMAKE_FLAGS"};

MakeRun RunQuietly(const std::vector<std::string>& argv, const std::string& log) {
  // execvp wants pointers to non-const characters, hence a copy of argv.
  std::vector<std::string> arguments = argv;
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    // Both output streams share one open file and its offset, so neither overwrites the other.
    // Code 125 marks a failed setup, 127 a failed exec.
    if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(125);
    // Only the child's environment changes; the caller keeps its variables.
    for (const std::string& variable : SteeringVariables) unsetenv(variable.c_str());
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  MakeRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = ReadFileBytes(log);
  return run;
}

}  // namespace e2e
