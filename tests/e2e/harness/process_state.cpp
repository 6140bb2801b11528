#include "harness/process_state.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace e2e {

namespace {

std::string ReadProcFile(const std::string& path) {
  std::string result;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return result;
}

std::string ProcPath(pid_t pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::istringstream list(ReadProcFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  std::vector<pid_t> children;
  for (pid_t child; list >> child;) children.push_back(child);
  return children;
}

// The calls that wait for input: the argument that tells whether a timer runs.
enum class Argument { TimeoutInMs, TimeoutPointer, StandardInput };
struct InputWait {
  long call;
  int argument;  // 1-based, as /proc/PID/syscall lists them after the call's number
  Argument kind;
};
constexpr InputWait InputWaits[] = {
    {SYS_poll, 3, Argument::TimeoutInMs},
    {SYS_ppoll, 3, Argument::TimeoutPointer},
    {SYS_read, 1, Argument::StandardInput},
};

// Waiting for input (with no end or on a timer), or Elsewhere when the call is not that.
Blocking WaitOf(const InputWait& wait, unsigned long long value) {
  switch (wait.kind) {
    case Argument::TimeoutInMs:  // an int: negative waits for ever
      return static_cast<int>(static_cast<unsigned>(value)) < 0 ? Blocking::WaitingForInput : Blocking::WaitingOnATimer;
    case Argument::TimeoutPointer: return value == 0 ? Blocking::WaitingForInput : Blocking::WaitingOnATimer;
    case Argument::StandardInput: return value == 0 ? Blocking::WaitingForInput : Blocking::Elsewhere;
  }
  return Blocking::Elsewhere;
}

// A field of /proc/PID/status written in hexadecimal, such as "SigPnd:\t0000000000000000".
unsigned long long HexField(const std::string& status, std::string_view name) {
  const std::size_t at = status.find("\n" + std::string(name) + ":");
  return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + name.size() + 2, nullptr, 16);
}

}  // namespace

bool ProcessStopped(pid_t pid) {
  const std::string stat = ReadProcFile(ProcPath(pid, "stat"));
  const std::size_t close = stat.rfind(')');  // the state follows the name, which may hold anything
  return close != std::string::npos && close + 2 < stat.size() && (stat[close + 2] == 'T' || stat[close + 2] == 't');
}

bool SignalPending(pid_t pid) {
  const std::string status = ReadProcFile(ProcPath(pid, "status"));
  const unsigned long long pending = HexField(status, "SigPnd") | HexField(status, "ShdPnd");
  return (pending & ~HexField(status, "SigBlk")) != 0;
}

std::vector<TreeProcess> ProcessTree(pid_t root) {
  std::vector<TreeProcess> tree{{root, true}};
  for (std::size_t index = 0; index < tree.size(); ++index) {
    const std::vector<pid_t> children = ChildrenOf(tree[index].pid);
    tree[index].leaf = children.empty();
    for (pid_t child : children) tree.push_back({child, true});
  }
  return tree;
}

// "running", or the call's number, its six arguments, the stack and the instruction pointer.
Blocking BlockingOf(pid_t pid) {
  std::istringstream fields(ReadProcFile(ProcPath(pid, "syscall")));
  long call = -1;
  if (!(fields >> call) || call < 0) return Blocking::Running;
  unsigned long long arguments[6] = {};
  for (unsigned long long& argument : arguments)
    if (!(fields >> std::hex >> argument)) return Blocking::Running;
  for (const InputWait& wait : InputWaits)
    if (wait.call == call) return WaitOf(wait, arguments[wait.argument - 1]);
  return Blocking::Elsewhere;
}

}  // namespace e2e
