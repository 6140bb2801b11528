#include "platform/system/program_output.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int SignalExitBase = 128;

// The input as a file of its own in memory, read from its start; -1 with errno set.
int InputFile(std::string_view input) {
  const int file = memfd_create("program-input", MFD_CLOEXEC);
  for (std::size_t done = 0; file >= 0 && done < input.size();) {
    const ssize_t wrote = write(file, input.data() + done, input.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      close(file);
      return -1;
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (file >= 0 && lseek(file, 0, SEEK_SET) != 0) {
    close(file);
    return -1;
  }
  return file;
}

[[noreturn]] void BecomeProgram(const std::vector<std::string>& arguments, int input, int output, int report) {
  if (input < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) {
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

// Reads until the end, or until more than limit bytes came (cut); bytes holds at most limit.
void ReadUntilEnd(int descriptor, std::string& bytes, std::size_t limit, bool& cut) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = read(descriptor, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    const std::size_t room = limit - bytes.size();
    bytes.append(chunk, std::min(room, static_cast<std::size_t>(got)));
    if (static_cast<std::size_t>(got) > room) {
      cut = true;
      return;
    }
  }
}

}  // namespace

ProgramOutput CaptureProgramOutput(const std::vector<std::string>& arguments, std::size_t limit,
                                   std::string_view input) {
  ProgramOutput result;
  const int in = input.empty() ? open("/dev/null", O_RDONLY | O_CLOEXEC) : InputFile(input);
  if (in < 0) {
    result.error = errno;
    return result;
  }
  int output[2], report[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    result.error = errno;
    close(in);
    return result;
  }
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.error = errno;
    close(in);
    close(output[0]);
    close(output[1]);
    return result;
  }
  const pid_t child = fork();
  if (child == 0) BecomeProgram(arguments, in, output[1], report[1]);
  const int forkError = errno;
  close(in);
  close(output[1]);
  close(report[1]);
  if (child < 0) {
    result.error = forkError;
    close(output[0]);
    close(report[0]);
    return result;
  }
  ReadUntilEnd(output[0], result.out, limit, result.cut);
  close(output[0]);
  // The report pipe closes unread at a successful exec; otherwise it brings the error.
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = errno;
      return result;
    }
  }
  if (got == static_cast<ssize_t>(sizeof error)) {
    result.error = error;
    return result;
  }
  result.started = true;
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : SignalExitBase + WTERMSIG(status);
  return result;
}

std::string FindOnPath(const std::string& name) {
  const char* value = std::getenv("PATH");
  const std::string_view path = value != nullptr ? value : "";
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view directory = path.substr(start, end - start);
    const std::string candidate = std::string(directory) + '/' + name;
    struct stat facts;
    if (directory.starts_with('/') && stat(candidate.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return std::string();
}

bool SameFile(const std::string& first, const std::string& second) {
  struct stat one, other;
  return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

std::string InvocationPath() { return program_invocation_name != nullptr ? program_invocation_name : ""; }
