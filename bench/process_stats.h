#pragma once
// Figures of a running process from /proc: CPU time used and peak resident memory.
#include <sys/types.h>

// User plus system CPU time so far, in milliseconds; negative when it cannot be read.
double CpuMilliseconds(pid_t pid);
// VmHWM in kB; negative when it cannot be read.
long PeakResidentKilobytes(pid_t pid);
