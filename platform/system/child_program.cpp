#include "platform/system/child_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/system/signal_handlers.h"

namespace {

// The signals whose default action ends this process, but the faults (a fault of this
// process's own is no news to the child), with the job-control stop and continue; the
// real-time ones are a range known only at run time.
constexpr int PassedOn[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
                            SIGPIPE, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT, SIGTSTP, SIGCONT};
// The exit code of a child that ended by a signal this process could not die by.
constexpr int SignalExitBase = 128;

// The child that signals are passed on to while it runs; 0 when none does.
struct PassingOn {
  volatile sig_atomic_t childId = 0;
};
PassingOn passingOn;

void PassOn(int signalNumber) {
  const int savedErrno = errno;
  if (passingOn.childId > 0) kill(passingOn.childId, signalNumber);
  errno = savedErrno;
}

template <typename Action>
void ForEachPassedOn(Action action) {
  for (const int signalNumber : PassedOn) action(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) action(signalNumber);
}

void SetAction(int signalNumber, void (*handler)(int)) {
  SetSignalHandling(signalNumber, {.handler = handler});
}

sigset_t PassedOnSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachPassedOn([&set](int signalNumber) { sigaddset(&set, signalNumber); });
  return set;
}

[[noreturn]] void BecomeProgram(int program, const std::vector<std::string>& arguments, const sigset_t& before,
                                int report) {
  ForEachPassedOn([](int signalNumber) { SetAction(signalNumber, SIG_DFL); });
  sigprocmask(SIG_SETMASK, &before, nullptr);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  fexecve(program, argv.data(), environ);
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// Waits until the child ends, stopping along with it; the ended child is left unreaped, so
// its number cannot go to another process while a signal may still be passed to it.
void WaitForEnd(pid_t child) {
  for (;;) {
    siginfo_t info = {};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WSTOPPED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (info.si_code != CLD_STOPPED) return;
    waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WNOHANG);
    raise(SIGSTOP);
    kill(child, SIGCONT);
  }
}

}  // namespace

ProgramEnd RunChildProgram(int program, const std::vector<std::string>& arguments) {
  ProgramEnd end;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    end.error = errno;
    close(program);
    return end;
  }
  // Held back from the fork until the child's number is known, then passed on.
  const sigset_t passed = PassedOnSet();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &passed, &before);
  ForEachPassedOn([](int signalNumber) { SetAction(signalNumber, PassOn); });
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    BecomeProgram(program, arguments, before, report[1]);
  }
  const int forkError = errno;
  close(report[1]);
  close(program);
  if (child > 0) passingOn.childId = child;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (child < 0) {
    end.error = forkError;
    close(report[0]);
    return end;
  }
  // The pipe closes unread at a successful exec; otherwise it brings exec's error.
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  WaitForEnd(child);
  passingOn.childId = 0;
  int status = 0;
  const pid_t reaped = waitpid(child, &status, 0);
  if (got == static_cast<ssize_t>(sizeof error)) {
    end.error = error;
    return end;
  }
  end.started = true;
  end.bySignal = reaped == child && WIFSIGNALED(status);
  end.code = reaped != child ? 1 : end.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
  return end;
}

void EndLikeChild(const ProgramEnd& end) {
  if (!end.bySignal) std::exit(end.code);
  SetSignalHandling(end.code, {.handler = SIG_DFL});
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, end.code);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(end.code);
  std::exit(SignalExitBase + end.code);
}
