#include "platform/system/child_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

constexpr int PassedOn[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
// The exit code of a child that ended by a signal this process could not die by.
constexpr int SignalExitBase = 128;

volatile sig_atomic_t childId = 0;

void PassOn(int signalNumber) {
  if (childId > 0) kill(childId, signalNumber);
}

void Handle(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

[[noreturn]] void BecomeProgram(const std::string& path, const std::vector<std::string>& arguments, int report) {
  for (const int signalNumber : PassedOn) std::signal(signalNumber, SIG_DFL);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// Waits until the child ends, stopping along with it.
int WaitForEnd(pid_t child) {
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (!WIFSTOPPED(status)) return status;
    raise(SIGSTOP);
    kill(child, SIGCONT);
  }
}

}  // namespace

ProgramEnd RunChildProgram(const std::string& path, const std::vector<std::string>& arguments) {
  ProgramEnd end;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    end.error = errno;
    return end;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    BecomeProgram(path, arguments, report[1]);
  }
  close(report[1]);
  if (child < 0) {
    end.error = errno;
    close(report[0]);
    return end;
  }
  childId = child;
  for (const int signalNumber : PassedOn) Handle(signalNumber, PassOn);
  // The pipe closes unread at a successful exec; otherwise it brings exec's error.
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  const int status = WaitForEnd(child);
  for (const int signalNumber : PassedOn) std::signal(signalNumber, SIG_DFL);
  childId = 0;
  if (got == static_cast<ssize_t>(sizeof error)) {
    end.error = error;
    return end;
  }
  end.started = true;
  end.bySignal = status >= 0 && WIFSIGNALED(status);
  end.code = status < 0 ? 1 : end.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
  return end;
}

void EndLikeChild(const ProgramEnd& end) {
  if (!end.bySignal) std::exit(end.code);
  std::signal(end.code, SIG_DFL);
  raise(end.code);
  std::exit(SignalExitBase + end.code);
}
