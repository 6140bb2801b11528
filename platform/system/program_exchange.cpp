#include "platform/system/program_exchange.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SignalExitBase = 128;
constexpr std::size_t ReadBytes = 64 * 1024;

struct Pipe {
  int read = -1;
  int write = -1;
};

void CloseDescriptor(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

void ClosePipe(Pipe& pipe) {
  CloseDescriptor(pipe.read);
  CloseDescriptor(pipe.write);
}

bool OpenPipe(Pipe& pipe) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  pipe.read = ends[0];
  pipe.write = ends[1];
  return true;
}

// Every descriptor is close-on-exec, so the program holds only its own ends: the one it
// reads ends when this side closes it. A write to a reader that is gone ends the program as
// it would from a shell, whatever this process does with SIGPIPE.
[[noreturn]] void BecomeProgram(const std::vector<std::string>& arguments, int input, int output, int report) {
  if (signal(SIGPIPE, SIG_DFL) == SIG_ERR || dup2(input, 0) < 0 || dup2(output, 1) < 0) {
    const int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

// Feeds input and takes output until the output ends, the taker stops or a pipe fails.
// Returns false when the taker stopped.
bool Converse(int& input, int& output, std::string_view rest, const OutputTaker& take) {
  if (rest.empty()) CloseDescriptor(input);
  char chunk[ReadBytes];
  while (output >= 0) {
    pollfd waits[2] = {{output, POLLIN, 0}, {input, POLLOUT, 0}};
    const nfds_t count = input >= 0 ? 2 : 1;
    if (poll(waits, count, -1) < 0) {
      if (errno == EINTR) continue;
      return true;
    }
    if (count == 2 && waits[1].revents != 0) {
      const ssize_t wrote = write(input, rest.data(), rest.size());
      if (wrote > 0) rest.remove_prefix(static_cast<std::size_t>(wrote));
      // A program that reads no more (EPIPE) still has output to give.
      if (rest.empty() || (wrote < 0 && errno != EINTR && errno != EAGAIN)) CloseDescriptor(input);
    }
    if (waits[0].revents == 0) continue;
    const ssize_t got = read(output, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return true;
    if (!take(std::string_view(chunk, static_cast<std::size_t>(got)))) return false;
  }
  return true;
}

}  // namespace

ProgramStatus ExchangeWithProgram(const std::vector<std::string>& arguments, std::string_view input,
                                  const OutputTaker& take) {
  ProgramStatus status;
  Pipe in, out, report;
  if (!OpenPipe(in) || !OpenPipe(out) || !OpenPipe(report)) {
    status.error = errno;
    ClosePipe(in);
    ClosePipe(out);
    ClosePipe(report);
    return status;
  }
  const pid_t child = fork();
  if (child == 0) BecomeProgram(arguments, in.read, out.write, report.write);
  const int forkError = errno;
  CloseDescriptor(in.read);
  CloseDescriptor(out.write);
  CloseDescriptor(report.write);
  if (child < 0) {
    status.error = forkError;
    ClosePipe(in);
    ClosePipe(out);
    CloseDescriptor(report.read);
    return status;
  }
  // A full pipe must not hold this side on a write while the program waits to be read.
  fcntl(in.write, F_SETFL, fcntl(in.write, F_GETFL) | O_NONBLOCK);
  status.stopped = !Converse(in.write, out.read, input, take);
  ClosePipe(in);
  ClosePipe(out);
  // The report pipe closes unread at a successful exec; otherwise it brings the error.
  int error = 0;
  ssize_t got;
  while ((got = read(report.read, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  CloseDescriptor(report.read);
  int wait = 0;
  while (waitpid(child, &wait, 0) < 0) {
    if (errno != EINTR) {
      status.error = errno;
      return status;
    }
  }
  if (got == static_cast<ssize_t>(sizeof error)) {
    status.error = error;
    return status;
  }
  status.started = true;
  status.code = WIFEXITED(wait) ? WEXITSTATUS(wait) : SignalExitBase + WTERMSIG(wait);
  return status;
}
