#include "platform/system/program_exchange.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int SignalExitBase = 128;
constexpr std::size_t PipeBytes = 1024 * 1024;
constexpr std::size_t ReadBytes = 256 * 1024;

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

// The descriptor as the standard stream's number, kept open across exec; it may be that
// number already when this process was started without the stream.
bool PlaceDescriptor(int descriptor, int stream) {
  return descriptor == stream ? fcntl(stream, F_SETFD, 0) == 0 : dup2(descriptor, stream) == stream;
}

// Every descriptor is close-on-exec, so the program holds only its own ends: the one it
// reads ends when this side closes it. A write to a reader that is gone ends the program as
// it would from a shell, whatever this process does with SIGPIPE.
[[noreturn]] void BecomeProgram(const std::vector<std::string>& arguments, int input, int output, int report,
                                bool quietErrors) {
  const int nothing = quietErrors ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  if (signal(SIGPIPE, SIG_DFL) == SIG_ERR || !PlaceDescriptor(input, 0) || !PlaceDescriptor(output, 1) ||
      (quietErrors && (nothing < 0 || dup2(nothing, 2) != 2))) {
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

// A program started, with this side's ends of its pipes.
struct Running {
  pid_t pid = -1;
  int input = -1;
  int output = -1;
  int report = -1;
  std::size_t fed = 0;  // how much of the input it has been given
};

void Start(ProgramConversation& program, Running& running) {
  Pipe in, out, report;
  if (!OpenPipe(in) || !OpenPipe(out) || !OpenPipe(report)) {
    program.status.error = errno;
    ClosePipe(in);
    ClosePipe(out);
    ClosePipe(report);
    return;
  }
  running.pid = fork();
  if (running.pid == 0) BecomeProgram(program.arguments, in.read, out.write, report.write, program.quietErrors);
  const int forkError = errno;
  CloseDescriptor(in.read);
  CloseDescriptor(out.write);
  CloseDescriptor(report.write);
  if (running.pid < 0) {
    program.status.error = forkError;
    ClosePipe(in);
    ClosePipe(out);
    CloseDescriptor(report.read);
    return;
  }
  // A full pipe must not hold this side on a write while the program waits to be read.
  fcntl(in.write, F_SETFL, fcntl(in.write, F_GETFL) | O_NONBLOCK);
  // Fewer turns between the two for much output; the system's size stays where it says no.
  fcntl(out.read, F_SETPIPE_SZ, static_cast<int>(PipeBytes));
  running.input = in.write;
  running.output = out.read;
  running.report = report.read;
}

// Gives the program what it can take now; its input closes once all is given and no more
// is coming, or when it reads no more (EPIPE: it may still have output to give).
void Feed(ProgramConversation& program, Running& running) {
  const std::string_view rest = std::string_view(program.input).substr(running.fed);
  const ssize_t wrote = rest.empty() ? 0 : write(running.input, rest.data(), rest.size());
  if (wrote > 0) running.fed += static_cast<std::size_t>(wrote);
  if (wrote < 0 && errno != EINTR && errno != EAGAIN) CloseDescriptor(running.input);
}

// Takes what the program has printed; at its end, or when the taker stops, its pipes close.
void Take(ProgramConversation& program, Running& running, std::vector<char>& chunk) {
  const ssize_t got = read(running.output, chunk.data(), chunk.size());
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    CloseDescriptor(running.output);
    program.status.stopped = !program.take({});
    return;
  }
  if (program.take(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) return;
  program.status.stopped = true;
  CloseDescriptor(running.output);
  CloseDescriptor(running.input);
}

// Closes the inputs that are all given and complete; when no program that could add to an
// input is left, every input is complete.
void CloseGivenInputs(std::span<ProgramConversation> programs, std::vector<Running>& running) {
  bool sourceLeft = false;
  for (std::size_t index = 0; index < programs.size(); ++index)
    sourceLeft = sourceLeft || (running[index].output >= 0 && (programs[index].inputComplete || running[index].input < 0));
  for (std::size_t index = 0; index < programs.size(); ++index) {
    if (!sourceLeft) programs[index].inputComplete = true;
    if (running[index].input >= 0 && programs[index].inputComplete && running[index].fed == programs[index].input.size())
      CloseDescriptor(running[index].input);
  }
}

void Converse(std::span<ProgramConversation> programs, std::vector<Running>& running) {
  std::vector<char> chunk(ReadBytes);
  std::vector<pollfd> waits;
  std::vector<std::size_t> owners;
  for (;;) {
    CloseGivenInputs(programs, running);
    waits.clear();
    owners.clear();
    for (std::size_t index = 0; index < programs.size(); ++index) {
      if (running[index].output >= 0) {
        waits.push_back({running[index].output, POLLIN, 0});
        owners.push_back(index);
      }
      if (running[index].input >= 0 && running[index].fed < programs[index].input.size()) {
        waits.push_back({running[index].input, POLLOUT, 0});
        owners.push_back(index);
      }
    }
    if (waits.empty()) return;
    if (poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t at = 0; at < waits.size(); ++at) {
      if (waits[at].revents == 0) continue;
      const std::size_t index = owners[at];
      if (waits[at].events == POLLOUT && running[index].input == waits[at].fd) Feed(programs[index], running[index]);
      else if (waits[at].events == POLLIN && running[index].output == waits[at].fd) Take(programs[index], running[index], chunk);
    }
  }
}

// Waits for the program; its status says how it ended, or why it never ran.
void Reap(ProgramConversation& program, Running& running) {
  CloseDescriptor(running.input);
  CloseDescriptor(running.output);
  if (running.pid <= 0) return;
  // The report pipe closes unread at a successful exec; otherwise it brings the error.
  int error = 0;
  ssize_t got;
  while ((got = read(running.report, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  CloseDescriptor(running.report);
  int wait = 0;
  while (waitpid(running.pid, &wait, 0) < 0) {
    if (errno != EINTR) {
      program.status.error = errno;
      return;
    }
  }
  if (got == static_cast<ssize_t>(sizeof error)) {
    program.status.error = error;
    return;
  }
  program.status.started = true;
  program.status.code = WIFEXITED(wait) ? WEXITSTATUS(wait) : SignalExitBase + WTERMSIG(wait);
}

}  // namespace

void ConverseWithPrograms(std::span<ProgramConversation> programs) {
  std::vector<Running> running(programs.size());
  for (std::size_t index = 0; index < programs.size(); ++index) Start(programs[index], running[index]);
  Converse(programs, running);
  for (std::size_t index = 0; index < programs.size(); ++index) Reap(programs[index], running[index]);
}

ProgramStatus ExchangeWithProgram(const std::vector<std::string>& arguments, std::string_view input,
                                  const OutputTaker& take, bool quietErrors) {
  ProgramConversation program{arguments, std::string(input), true, take, {}, quietErrors};
  ConverseWithPrograms({&program, 1});
  return program.status;
}
