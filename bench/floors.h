#pragma once
// The floors figures are set against: a plain program run to its end (the tool beside xxd
// and cmp), and the least a reader of the pseudo-terminal spends on a paste.
#include <string>
#include <vector>

struct ProcessRun {
  bool ran = false;
  std::string reason;
  double wallMilliseconds = 0;  // from fork to the end
  double cpuMilliseconds = 0;   // user and system time of the child
};

// Runs the program with the arguments, input from /dev/null and output to /dev/null, and
// waits for its end; a run that does not end with status 0 (or 1 for the comparers) counts
// as not run.
ProcessRun RunToEnd(const std::vector<std::string>& command, bool differenceIsSuccess = false);

// The pipe's floor: put the terminal in raw mode, say "ready", read bytes in 4 KiB reads
// until count have come, then say "done" and wait for the end of input. The benchmark runs
// itself with this as a program in the pseudo-terminal.
int ReadBytesAsFloor(long count);

inline constexpr const char* ReadFloorOption = "--read-floor";
