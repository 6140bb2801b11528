#include "platform/system/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "platform/system/file_calls.h"
#include "platform/system/file_steps.h"

namespace {

constexpr std::size_t SuffixLength = 6;
// A directory of any size is looked through only this far for leftovers.
constexpr int ScannedEntries = 1 << 16;

// The save's temporary file while it stands under its own name: set only with every signal
// blocked, so that a handler finds the name whole or none.
struct HeldTemporary {
  int directory = -1;
  char name[NAME_MAX + 1] = {};
  volatile sig_atomic_t held = 0;
};
HeldTemporary temporary;

// Runs step with every signal held back, so that no handler sees the file made but not held,
// or renamed but still held.
template <typename Step>
auto WithSignalsBlocked(Step step) {
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  const auto outcome = step();
  const int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return outcome;
}

bool IsSuffixLetter(char letter) {
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z') || (letter >= '0' && letter <= '9');
}

int64_t Nanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec; }

}  // namespace

std::string TemporaryNameFor(const std::string& name) { return "." + name + "." + UniqueSuffix(); }

bool IsTemporaryNameOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + SuffixLength || !entry.starts_with(prefix)) return false;
  for (std::size_t index = prefix.size(); index < entry.size(); ++index) {
    if (!IsSuffixLetter(entry[index])) return false;
  }
  return true;
}

int CreateTemporaryFile(int directory, const std::string& name) {
  if (name.size() >= sizeof temporary.name) {
    errno = ENAMETOOLONG;
    return -1;
  }
  return WithSignalsBlocked([&] {
    const int file =
        fileCalls.openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (file >= 0) {
      temporary.directory = directory;
      std::memcpy(temporary.name, name.c_str(), name.size() + 1);
      temporary.held = 1;
    }
    return file;
  });
}

bool RenameTemporaryFile(int directory, const std::string& target) {
  return WithSignalsBlocked([&] {
    const bool renamed =
        temporary.held && fileCalls.renameat(temporary.directory, temporary.name, directory, target.c_str()) == 0;
    if (renamed) temporary.held = 0;
    return renamed;
  });
}

void RemoveTemporaryFile() {
  WithSignalsBlocked([] {
    RemoveTemporaryOnSignal();
    return 0;
  });
}

void ForgetTemporaryFile() {
  WithSignalsBlocked([] {
    temporary = HeldTemporary{};
    return 0;
  });
}

void RemoveTemporaryOnSignal() {
  if (!temporary.held) return;
  const int error = errno;
  unlinkat(temporary.directory, temporary.name, 0);
  temporary.held = 0;
  errno = error;
}

void RemoveStaleTemporaries(int directory, const std::string& name, int64_t before) {
  const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return;
  }
  const uid_t user = geteuid();
  int scanned = 0;
  for (const dirent* entry = readdir(entries); entry != nullptr && scanned < ScannedEntries;
       entry = readdir(entries), ++scanned) {
    if (!IsTemporaryNameOf(entry->d_name, name)) continue;
    struct stat status;
    // The inode's change time: a user can set a file's modification time back, not this.
    if (fstatat(directory, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == user && Nanoseconds(status.st_ctim) < before)
      unlinkat(directory, entry->d_name, 0);
  }
  closedir(entries);
}
