#pragma once
// What a program's processes are doing, as /proc shows it to whoever may trace them: the
// tree of processes and the system call each is blocked in.
#include <sys/types.h>

#include <vector>

namespace e2e {

struct TreeProcess {
  pid_t pid;
  bool leaf;  // it has no children
};

// The process and all its descendants, each parent before its children.
std::vector<TreeProcess> ProcessTree(pid_t root);

enum class Blocking {
  Running,          // running, runnable, or its state cannot be read
  WaitingForInput,  // in poll or ppoll with no timeout, or in a read of standard input
  WaitingOnATimer,  // in poll or ppoll with a timeout
  Elsewhere,        // blocked in any other call (a wait for a child, a sleep, a write)
};
Blocking BlockingOf(pid_t pid);

// Stopped by job control or a tracer (state T or t).
bool ProcessStopped(pid_t pid);

// A signal sent to it that it has not taken yet (and does not block): a process just woken
// by one can still show the call it slept in.
bool SignalPending(pid_t pid);

}  // namespace e2e
