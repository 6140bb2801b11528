#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/console.h"

namespace {

// Status codes for transfers the system reported as complete but that moved too little.
constexpr int ShortReadStatus = 100;
constexpr int ShortWriteStatus = 101;
// Symbolic links followed at most, as the system itself allows.
constexpr int MaxLinkHops = 40;

bool Fail(int status) {
  FailIo(status != 0 ? status : EIO);
  return false;
}

bool FailWithErrno() { return Fail(errno); }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at; a missing end is fine, the save creates it.
bool ResolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat status;
    if (lstat(target.c_str(), &status) != 0) return errno == ENOENT || FailWithErrno();
    if (!S_ISLNK(status.st_mode)) return true;
    char link[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), link, sizeof link);
    if (length < 0) return FailWithErrno();
    if (length == static_cast<ssize_t>(sizeof link)) return Fail(ENAMETOOLONG);
    const std::string content(link, static_cast<std::size_t>(length));
    target = content.front() == '/' ? content : DirectoryOf(target) + content;
  }
  return Fail(ELOOP);
}

// The permission bits the replacement gets: the old file's, or a new file's under the umask.
bool ReplacementMode(const std::string& target, mode_t& mode) {
  struct stat status;
  if (stat(target.c_str(), &status) == 0) {
    mode = status.st_mode & 07777;
    return true;
  }
  if (errno != ENOENT) return FailWithErrno();
  const mode_t mask = umask(0);
  umask(mask);
  mode = 0666 & ~mask;
  return true;
}

// A file that may not be written is not replaced either, although renaming over it could.
bool TargetWritable(const std::string& target) {
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) return true;
  return FailWithErrno();
}

bool CloseDescriptor(int descriptor) {
  // After a failed close the descriptor is gone all the same; retrying could close another.
  return close(descriptor) == 0 || FailWithErrno();
}

// Some file systems cannot flush a directory and say so with EINVAL; nothing is lost then.
bool FlushDirectory(const std::string& directory) {
  const int descriptor = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return FailWithErrno();
  const bool flushed = fsync(descriptor) == 0 || errno == EINVAL || FailWithErrno();
  close(descriptor);
  return flushed;
}

}  // namespace

std::string ExecutablePath() { return Backend().executablePath(); }

std::string ProcessExecutablePath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return std::string();
  return std::string(path, static_cast<std::size_t>(length));
}

bool OpenExistingFile(const std::string& path, FileHandle& file) {
  file = FileHandle{};
  file.path = path;
  file.descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
  return file.descriptor >= 0 || FailWithErrno();
}

bool ReadFileBlock(FileHandle& file, void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = read(file.descriptor, static_cast<char*>(buffer) + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FailWithErrno();
    if (got == 0) return Fail(ShortReadStatus);
    done += static_cast<std::size_t>(got);
  }
  return true;
}

void CloseFile(FileHandle& file) {
  if (file.descriptor >= 0) CloseDescriptor(file.descriptor);
  file.descriptor = -1;
}

bool CreateReplacementFile(const std::string& path, FileHandle& file) {
  file = FileHandle{};
  file.path = path;
  mode_t mode = 0;
  if (!ResolveLinks(path, file.targetPath) || !TargetWritable(file.targetPath) ||
      !ReplacementMode(file.targetPath, mode))
    return false;
  // A recognisable name, so that what a killed save leaves behind can be told apart.
  std::string temporary = DirectoryOf(file.targetPath) + "." + BaseNameOf(file.targetPath) + ".XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return FailWithErrno();
  file.descriptor = descriptor;
  file.temporaryPath = temporary;
  if (fchmod(descriptor, mode) != 0) {
    FailWithErrno();
    AbandonReplacementFile(file);
    return false;
  }
  return true;
}

bool WriteFileBlock(FileHandle& file, const void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = write(file.descriptor, static_cast<const char*>(buffer) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FailWithErrno();
    if (put == 0) return Fail(ShortWriteStatus);
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool CommitReplacementFile(FileHandle& file) {
  const bool flushed = fsync(file.descriptor) == 0 || FailWithErrno();
  const bool closed = CloseDescriptor(file.descriptor);
  file.descriptor = -1;
  if (!flushed || !closed || rename(file.temporaryPath.c_str(), file.targetPath.c_str()) != 0) {
    if (flushed && closed) FailWithErrno();
    AbandonReplacementFile(file);
    return false;
  }
  file.temporaryPath.clear();
  return FlushDirectory(DirectoryOf(file.targetPath));
}

void AbandonReplacementFile(FileHandle& file) {
  if (file.descriptor >= 0) close(file.descriptor);
  file.descriptor = -1;
  if (!file.temporaryPath.empty()) unlink(file.temporaryPath.c_str());
  file.temporaryPath.clear();
}
