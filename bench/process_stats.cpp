/*
 * Reads the figures of one process from its text files under /proc, opened afresh at each call,
 * with -1 for what cannot be read. CpuMilliseconds and CpuClockSource both try
 * ScheduledMilliseconds first, so the name printed fits the figure taken.
 */
#include "bench/process_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

double ScheduledMilliseconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long nanoseconds = 0;
  if (!(file >> nanoseconds)) return -1;
  return static_cast<double>(nanoseconds) / 1e6;
}

double TickMilliseconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return -1;
  // The command name may hold blanks and parentheses: the fields follow the last ')'.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  // After the cut the first word is field 3, so eleven words are skipped before utime.
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Fields 3 .. 13 come first; utime and stime are fields 14 and 15.
  for (int number = 3; number <= 13; ++number) fields >> field;
  unsigned long long user = 0, system = 0;
  if (!(fields >> user >> system)) return -1;
  // 250 ticks at 100 a second make 2500 ms.
  return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

double CpuMilliseconds(pid_t pid) {
  const double scheduled = ScheduledMilliseconds(pid);
  return scheduled >= 0 ? scheduled : TickMilliseconds(pid);
}

const char* CpuClockSource(pid_t pid) {
  return ScheduledMilliseconds(pid) >= 0 ? "/proc/<pid>/schedstat, ns" : "/proc/<pid>/stat, clock ticks";
}

long PeakResidentKilobytes(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    // rfind from position 0 tests for the prefix only; stol skips the blanks and stops before the
    // unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}
