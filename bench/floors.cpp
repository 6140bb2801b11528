/*
 * Times a command run as a child process, and plays the plain reader a paste is compared with.
 * RunToEnd forks, executes and reaps one child, with wall time from the steady clock and CPU time
 * from the usage that wait4 reports for it. ReadBytesAsFloor works on its own standard input,
 * which must be a terminal, and marks its progress on standard output.
 */
#include "bench/floors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

double Milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

}  // namespace

ProcessRun RunToEnd(const std::vector<std::string>& command, bool differenceIsSuccess) {
  ProcessRun run;
  std::vector<char*> arguments;
  // The pointers borrow from command, which outlives the call; execv wants them without const.
  for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    run.reason = "fork failed";
    return run;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(arguments[0], arguments.data());
    // _exit leaves alone the stdio buffers copied from the parent, which exit would flush a second
    // time.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.cpuMilliseconds = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
  const bool ended = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || (differenceIsSuccess && WEXITSTATUS(status) == 1));
  if (!ended) {
    run.reason = command[0] + " did not end well (status " + std::to_string(status) + ")";
    return run;
  }
  run.ran = true;
  return run;
}

int ReadBytesAsFloor(long count) {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return 1;
  // Raw mode is set before "ready" is said, so a sender that waits for the word never meets line
  // buffering or echo.
  cfmakeraw(&modes);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &modes) != 0) return 1;
  std::fputs("ready", stdout);
  std::fflush(stdout);
  char bytes[4096];
  long total = 0;
  while (total < count) {
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 1;
    total += got;
  }
  std::fputs(" done", stdout);
  std::fflush(stdout);
  // Staying alive after "done" keeps this process's /proc entry there to be read.
  while (read(STDIN_FILENO, bytes, sizeof bytes) > 0) {
  }
  return 0;
}
