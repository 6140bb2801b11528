/*
 * Forks, runs the body in the child and carries its text back through a pipe, which the parent
 * drains before waiting, so a long report cannot block both.
 */
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

std::string InChild(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return "no-pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string report = body();
    if (write(channel[1], report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  // While the parent held this end open, its read would never see end of file.
  close(channel[1]);
  std::string report;
  char buffer[512];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(got));
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return report;
}

// The group goes first, since setuid gives up the right to change it.
bool BecomeNobody() { return setgid(NobodyId) == 0 && setuid(NobodyId) == 0; }

std::string InUnprivilegedChild(const std::function<std::string()>& body) {
  return InChild([&body] {
    if (geteuid() == 0 && !BecomeNobody()) return std::string("no-privilege-drop");
    return body();
  });
}
