#pragma once
// Figures of a running process from /proc: CPU time used and peak resident memory.
#include <sys/types.h>

// CPU time so far, in milliseconds: the nanosecond run time of /proc/<pid>/schedstat
// (the main thread; the programs measured have one), else user plus system time of
// /proc/<pid>/stat in clock ticks; negative when neither can be read.
double CpuMilliseconds(pid_t pid);
// Which of the two CpuMilliseconds reads for this process.
const char* CpuClockSource(pid_t pid);
// VmHWM in kB; negative when it cannot be read.
long PeakResidentKilobytes(pid_t pid);
