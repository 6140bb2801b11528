/*
 * Works on directories through O_PATH handles: a path is split once into a handle and a bare name,
 * and the later steps use that pair, so renaming a directory meanwhile does not lead them
 * elsewhere. CreateFileAt builds on WriteWhole and FlushDirectory, and a taken name is explained
 * by TakenNameError. OpenDirectory, ReadLinkAt and WriteWhole leave their error in errno, so
 * callers must take it before a close or unlink can change it.
 */
#include "platform/system/file_steps.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <iterator>

#include "platform/system/file_calls.h"
#include "platform/system/path_names.h"

namespace {

constexpr int DirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Walks the path one component at a time from the root or the working directory.
int OpenDirectoryStepwise(const std::string& directory) {
  // The path must not be empty here, as front() needs a character; OpenDirectory answers the empty
  // path itself.
  int current = open(directory.front() == '/' ? "/" : ".", DirectoryFlags);
  std::size_t start = 0;
  while (current >= 0 && start < directory.size()) {
    std::size_t end = directory.find('/', start);
    if (end == std::string::npos) end = directory.size();
    if (end > start) {
      const std::string component = directory.substr(start, end - start);
      const int next = openat(current, component.c_str(), DirectoryFlags);
      // close may change errno, and the caller reads the error of openat. A failed step makes
      // current -1, which ends the loop and is returned.
      const int error = errno;
      close(current);
      errno = error;
      current = next;
    }
    // In "a//b" the second slash gives end == start, an empty component that is passed over.
    start = end + 1;
  }
  return current;
}

}  // namespace

int OpenDirectory(const std::string& directory) {
  if (directory.empty()) return open(".", DirectoryFlags);
  // PATH_MAX counts the terminating null, so a path of exactly that length is already too long for
  // one call.
  if (directory.size() < PATH_MAX) return open(directory.c_str(), DirectoryFlags);
  return OpenDirectoryStepwise(directory);
}

int OpenParentDirectory(const std::string& path, std::string& name) {
  name = BaseNameOfPath(path);
  if (name.empty()) {
    // "DIR/" names a directory, or a file that is none, or nothing; the error says which.
    const int handle = OpenDirectory(path);
    if (handle >= 0) {
      close(handle);
      errno = EISDIR;
    }
    return -1;
  }
  if (name == "." || name == "..") {
    errno = EISDIR;
    return -1;
  }
  // A bare name has an empty directory part, which OpenDirectory takes as the working directory.
  return OpenDirectory(DirectoryOfPath(path));
}

FileResult FailedAt(FileStep step, int error) { return {step, error}; }

bool ReadLinkAt(int directory, const std::string& name, std::string& text) {
  for (std::size_t capacity = 256;; capacity *= 2) {
    text.resize(capacity);
    const ssize_t length = readlinkat(directory, name.c_str(), text.data(), capacity);
    if (length < 0) return false;
    // readlinkat cuts a long text without an error, so a full buffer may hold only a part: a text
    // of 256 bytes fills the first buffer and is read again with 512.
    if (static_cast<std::size_t>(length) < capacity) {
      text.resize(static_cast<std::size_t>(length));
      return true;
    }
  }
}

bool WriteWhole(int descriptor, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = fileCalls.pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    // A return of 0 sets no errno and would repeat forever, so it is reported as a full disk.
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

int FlushDirectory(int directory) {
  // fsync refuses an O_PATH handle, so the directory is opened again for reading through its own
  // ".".
  const int readable = fileCalls.openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (readable < 0) return errno;
  const int error = fileCalls.fsync(readable) == 0 || errno == EINVAL ? 0 : errno;
  fileCalls.close(readable);
  return error;
}

int TakenNameError(int directory, const std::string& name) {
  struct stat status;
  // The link itself is looked at, so a symbolic link to a directory gives EEXIST.
  const bool isDirectory = fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
  return isDirectory ? EISDIR : EEXIST;
}

// With exactMode the file starts with no more than the owner's read and write bits: 04755 is
// created as 0600 and gets 04755 after the write. fchmod comes before fsync, so that the flush
// covers the mode too.
FileResult CreateFileAt(int directory, const std::string& name, std::string_view bytes, unsigned mode,
                        bool exactMode) {
  const int file = fileCalls.openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                    static_cast<mode_t>(exactMode ? 0600 & mode : mode));
  if (file < 0) return FailedAt(FileStep::Open, errno == EEXIST ? TakenNameError(directory, name) : errno);
  const bool written = WriteWhole(file, bytes) &&
                       (!exactMode || fileCalls.fchmod(file, static_cast<mode_t>(mode)) == 0) &&
                       fileCalls.fsync(file) == 0;
  const int error = written ? 0 : errno;
  // After a good flush the bytes are on disk, whatever close says.
  fileCalls.close(file);
  if (written) {
    // The result is dropped on purpose: the file's own bytes are flushed, and the create counts as
    // done.
    FlushDirectory(directory);
    return {};
  }
  unlinkat(directory, name.c_str(), 0);
  return FailedAt(FileStep::Write, error);
}

std::string UniqueSuffix() {
  static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char noise[6];
  // GRND_NONBLOCK fails rather than waits when the system has no randomness ready yet; the clock
  // and process id then serve, since the exclusive create still decides whether a name is free.
  if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(getpid()) << 20);
    for (unsigned char& byte : noise) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string suffix;
  // sizeof counts the closing null, hence the minus one: 62 letters, so byte 200 picks index 14,
  // "O".
  for (const unsigned char byte : noise) suffix += Letters[byte % (sizeof Letters - 1)];
  return suffix;
}

std::string FileErrorText(int error) {
  // The error numbers of our own, by their negative value: -1, -2, -3.
  static constexpr const char* OwnErrors[] = {"Not a regular file", "Not writing through a dangling symbolic link",
                                              "The name no longer holds the file that was read",
                                              "Not following a symbolic link of another user"};
  if (error < 0 && -error <= static_cast<int>(std::size(OwnErrors))) return OwnErrors[-error - 1];
  return std::strerror(error);
}
