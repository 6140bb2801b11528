#pragma once
// Faults injected into the file calls (platform/system/file_calls.h): the Nth call of a kind
// fails with an error, or writes only half of what it is given, or raises a signal, while
// every other call goes to the system.
#include <csignal>
#include <initializer_list>
#include <string>
#include <vector>

enum class FileCall { Openat, Open, Pwrite, Ftruncate, Fsync, Close, Fstat, Fchown, Fchmod, Fsetxattr, Renameat, Count };

// What the faulty call does instead.
constexpr int ShortWrite = -1;   // writes half of the bytes and says so
constexpr int RaiseSignal = -2;  // raises SIGTERM, then goes to the system

struct FileFault {
  FileCall call;
  int occurrence;  // the Nth call of that kind from the start, 1 on; 0: every one
  int error;       // errno the call fails with, or ShortWrite, RaiseSignal
};

// Installs the faults until the object goes; the counts start again from zero.
class InjectedFileFaults {
 public:
  explicit InjectedFileFaults(std::initializer_list<FileFault> faults);
  explicit InjectedFileFaults(const std::vector<FileFault>& faults);
  ~InjectedFileFaults();
  InjectedFileFaults(const InjectedFileFaults&) = delete;
  InjectedFileFaults& operator=(const InjectedFileFaults&) = delete;
  // How often a call of that kind was made.
  int Calls(FileCall call) const;
};

// "Openat#2:EIO" and the like, for a case's name and messages.
std::string FaultText(const std::vector<FileFault>& faults);
