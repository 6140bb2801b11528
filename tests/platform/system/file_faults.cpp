/*
 * Puts a layer between the file code and the system that counts calls by kind and makes chosen
 * ones fail. Constructing the object copies the plan, zeroes the counts and swaps the global call
 * table for the faulty one; each entry there asks FaultFor first, then either fails through Failed
 * or passes its arguments on to the system. The destructor puts the system's table back. Plan and
 * counts are shared by the whole process and have no lock, so one object should live at a time,
 * with the calls under test made from one thread.
 */
#include "file_faults.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system/file_calls.h"

namespace {

std::vector<FileFault> planned;
int counts[static_cast<int>(FileCall::Count)] = {};

// The fault for this call, counted; errno is set to its error. 0 when the call is let through.
int FaultFor(FileCall call) {
  // Counted before the plan is searched, so the first call is number 1, and calls without a fault
  // are counted as well.
  const int number = ++counts[static_cast<int>(call)];
  // The first match wins, so order matters: with {Pwrite, 1, ShortWrite} before {Pwrite, 0, EIO},
  // call 1 writes half and call 2 onwards fails with EIO.
  for (const FileFault& fault : planned) {
    if (fault.call != call || (fault.occurrence != 0 && fault.occurrence != number)) continue;
    if (fault.error == RaiseSignal) {
      // The signal's handler runs before raise returns; if it lets the program go on, the 0 sends
      // this same call to the system.
      raise(SIGTERM);
      return 0;
    }
    return fault.error;
  }
  return 0;
}

template <typename Result>
Result Failed(int error) {
  errno = error;
  return static_cast<Result>(-1);
}

// The entries must keep the order of the fields in FileCalls, as designated initializers require.
// ShortWrite has a meaning for pwrite alone.
const FileCalls Faulty = {
    .openat =
        [](int directory, const char* name, int flags, mode_t mode) {
          const int error = FaultFor(FileCall::Openat);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.openat(directory, name, flags, mode);
        },
    .open =
        [](const char* path, int flags, mode_t mode) {
          const int error = FaultFor(FileCall::Open);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.open(path, flags, mode);
        },
    .pwrite =
        [](int file, const void* bytes, std::size_t count, off_t offset) {
          const int error = FaultFor(FileCall::Pwrite);
          // The system's own count is returned, so the caller sees a true short write and has to
          // send the rest itself; a count of 1 becomes 0.
          if (error == ShortWrite) return SystemFileCalls.pwrite(file, bytes, count / 2, offset);
          return error != 0 ? Failed<ssize_t>(error) : SystemFileCalls.pwrite(file, bytes, count, offset);
        },
    .ftruncate =
        [](int file, off_t length) {
          const int error = FaultFor(FileCall::Ftruncate);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.ftruncate(file, length);
        },
    .fsync =
        [](int file) {
          const int error = FaultFor(FileCall::Fsync);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.fsync(file);
        },
    // The descriptor is closed all the same, as the system does when close reports an error.
    .close =
        [](int file) {
          const int error = FaultFor(FileCall::Close);
          const int closed = SystemFileCalls.close(file);
          return error != 0 ? Failed<int>(error) : closed;
        },
    .fstat =
        [](int file, struct stat* status) {
          const int error = FaultFor(FileCall::Fstat);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.fstat(file, status);
        },
    .fchown =
        [](int file, uid_t owner, gid_t group) {
          const int error = FaultFor(FileCall::Fchown);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.fchown(file, owner, group);
        },
    .fchmod =
        [](int file, mode_t mode) {
          const int error = FaultFor(FileCall::Fchmod);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.fchmod(file, mode);
        },
    .fsetxattr =
        [](int file, const char* name, const void* value, std::size_t size, int flags) {
          const int error = FaultFor(FileCall::Fsetxattr);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.fsetxattr(file, name, value, size, flags);
        },
    .renameat =
        [](int fromDirectory, const char* from, int toDirectory, const char* to) {
          const int error = FaultFor(FileCall::Renameat);
          return error != 0 ? Failed<int>(error) : SystemFileCalls.renameat(fromDirectory, from, toDirectory, to);
        },
};

// Indexed by FileCall, so the names must stay in the order of the enumerators.
constexpr const char* CallNames[] = {"Openat", "Open",   "Pwrite", "Ftruncate", "Fsync",   "Close",
                                     "Fstat",  "Fchown", "Fchmod", "Fsetxattr", "Renameat"};

std::string ErrorName(int error) {
  if (error == ShortWrite) return "short";
  if (error == RaiseSignal) return "SIGTERM";
  // Null for a number that is no known errno, which is then shown in digits.
  const char* name = strerrorname_np(error);
  return name != nullptr ? name : std::to_string(error);
}

}  // namespace

InjectedFileFaults::InjectedFileFaults(std::initializer_list<FileFault> faults)
    : InjectedFileFaults(std::vector<FileFault>(faults)) {}

// The counts are cleared here and not in the destructor, so each object starts numbering its calls
// at 1 whatever ran before.
InjectedFileFaults::InjectedFileFaults(const std::vector<FileFault>& faults) {
  planned = faults;
  for (int& count : counts) count = 0;
  fileCalls = Faulty;
}

InjectedFileFaults::~InjectedFileFaults() {
  fileCalls = SystemFileCalls;
  planned.clear();
}

int InjectedFileFaults::Calls(FileCall call) const { return counts[static_cast<int>(call)]; }

// {Pwrite, 1, ShortWrite} and {Pwrite, 0, EIO} together give "Pwrite#1:short,Pwrite#all:EIO"; an
// empty plan gives an empty text.
std::string FaultText(const std::vector<FileFault>& faults) {
  std::string text;
  for (const FileFault& fault : faults) {
    if (!text.empty()) text += ',';
    text += std::string(CallNames[static_cast<int>(fault.call)]) + "#" +
            (fault.occurrence == 0 ? std::string("all") : std::to_string(fault.occurrence)) + ":" + ErrorName(fault.error);
  }
  return text;
}
