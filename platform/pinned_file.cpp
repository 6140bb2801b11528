/*
 * Keeps hold of a file through open descriptors on it and on its parent directory, so that later
 * steps do not depend on the path still leading there. PinFile fills the pin that the other
 * functions work from. Contents are read either through the pinned descriptor or through a name
 * looked up in the pinned directory, and device and inode numbers tell whether both mean the same
 * file. ReleasePin must follow a failed PinFile too, since the directory may already be open by
 * then.
 */
#include "platform/pinned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_steps.h"

namespace {

// Should a link or FIFO take the name between the look and the open, O_NOFOLLOW refuses the link
// and O_NONBLOCK keeps the open from waiting for a writer.
constexpr int ReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int64_t Nanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec; }

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<uint64_t>(status.st_dev),   static_cast<uint64_t>(status.st_ino), status.st_size,
          Nanoseconds(status.st_mtim),            Nanoseconds(status.st_ctim),          status.st_mode & 07777u,
          status.st_uid,                          status.st_gid,                        status.st_nlink};
}

bool SameNode(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Reads from offset 0 until the end or the limit.
bool ReadFromStart(int file, std::string& bytes, std::size_t limit) {
  // The limit cuts without an error: a longer file yields its first limit bytes and true. Since
  // pread leaves the descriptor's own offset alone, a pinned file can be read again and again.
  bytes.clear();
  char chunk[64 * 1024];
  while (bytes.size() < limit) {
    const std::size_t wanted = std::min(sizeof chunk, limit - bytes.size());
    const ssize_t got = pread(file, chunk, wanted, static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

// Opens a regular file at name for reading, looked at first (a FIFO or device is never
// opened) and again after (it is still the node looked at).
FileResult ReadRegularAt(int directory, const std::string& name, std::string& bytes, std::size_t limit) {
  bytes.clear();
  struct stat before, after;
  if (fstatat(directory, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) return FailedAt(FileStep::Open, errno);
  if (!S_ISREG(before.st_mode)) return FailedAt(FileStep::Open, NotRegularFileError);
  const int file = openat(directory, name.c_str(), ReadFlags);
  if (file < 0) return FailedAt(FileStep::Open, errno);
  FileResult result;
  if (fstat(file, &after) != 0 || !SameNode(before, after)) result = FailedAt(FileStep::Open, NameTakenError);
  else if (!ReadFromStart(file, bytes, limit)) result = FailedAt(FileStep::Read, errno);
  // Closed only after result has taken errno, which close may change.
  close(file);
  return result;
}

}  // namespace

bool SameFile(const FileIdentity& one, const FileIdentity& other) {
  return one.device == other.device && one.node == other.node;
}

// The change time also moves on a chmod or a new hard link, so these count as changes even when
// the bytes are the same.
bool UnchangedFile(const FileIdentity& then, const FileIdentity& now) {
  return SameFile(then, now) && then.size == now.size && then.modified == now.modified && then.changed == now.changed;
}

FileResult PinFile(const std::string& path, PinnedFile& pin, bool mayBeMissing) {
  ReleasePin(pin);
  std::string target;
  const FileResult resolved = ResolveSymbolicLinks(path, target, true);
  // Set before the first failure return, so the pin names a path even when the links could not be
  // resolved.
  pin.path = AbsolutePath(resolved.Ok() ? target : path);
  if (!resolved.Ok()) return resolved;
  pin.directory = OpenParentDirectory(target, pin.name);
  if (pin.directory < 0) return FailedAt(FileStep::Open, errno);
  struct stat status;
  if (fstatat(pin.directory, pin.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT || !mayBeMissing) return FailedAt(FileStep::Open, errno);
    // A missing file is a success only where resolving left the path as it was; the pin then has
    // its directory open and file at -1.
    return target == path ? FileResult{} : FailedAt(FileStep::Open, DanglingLinkError);
  }
  if (S_ISDIR(status.st_mode)) return FailedAt(FileStep::Open, EISDIR);
  if (!S_ISREG(status.st_mode)) return FailedAt(FileStep::Open, S_ISLNK(status.st_mode) ? NameTakenError : NotRegularFileError);
  const int file = openat(pin.directory, pin.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return FailedAt(FileStep::Open, errno);
  struct stat opened;
  // The name may have passed to another file between the look and the open; comparing nodes
  // catches that.
  if (fstat(file, &opened) != 0 || !SameNode(status, opened)) {
    close(file);
    return FailedAt(FileStep::Open, NameTakenError);
  }
  // Held for reading only, so that the file system can still be made read-only meanwhile;
  // it was opened for writing to know that it may be written.
  const int reading = ReopenPinnedFile(file, O_RDONLY);
  // Where the read-only reopening fails, the read-write descriptor is kept instead, so the pin
  // holds the file either way.
  pin.file = reading >= 0 ? reading : file;
  if (reading >= 0) close(file);
  pin.identity = IdentityOf(opened);
  return {};
}

// Opening through /proc/self/fd reaches the node itself, even after a rename, and gives a
// descriptor with its own access mode. The caller closes it; file stays open. On failure the
// result is -1 with errno set.
int ReopenPinnedFile(int file, int flags) {
  const int opened = open(("/proc/self/fd/" + std::to_string(file)).c_str(), flags | O_NOCTTY | O_CLOEXEC);
  struct stat pinned, now;
  if (opened >= 0 && (fstat(file, &pinned) != 0 || fstat(opened, &now) != 0 || !SameNode(pinned, now))) {
    close(opened);
    errno = NameTakenError;
    return -1;
  }
  return opened;
}

void ReleasePin(PinnedFile& pin) {
  if (pin.file >= 0) close(pin.file);
  if (pin.directory >= 0) close(pin.directory);
  pin = {};
}

FileResult ReadPinnedFile(const PinnedFile& pin, std::string& bytes, std::size_t limit) {
  if (pin.file < 0) return FailedAt(FileStep::Open, ENOENT);
  return ReadFromStart(pin.file, bytes, limit) ? FileResult{} : FailedAt(FileStep::Read, errno);
}

// Fills now only when the name holds a regular file. For Unknown, errno still tells why. A pin
// made of a missing file has no descriptor, so whatever regular file has appeared since counts as
// OtherFile.
NameHolds LookAtPinnedName(const PinnedFile& pin, FileIdentity& now) {
  struct stat status;
  if (fstatat(pin.directory, pin.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? NameHolds::Nothing : NameHolds::Unknown;
  if (!S_ISREG(status.st_mode)) return NameHolds::NoRegularFile;
  now = IdentityOf(status);
  return pin.file >= 0 && SameFile(now, pin.identity) ? NameHolds::PinnedFile : NameHolds::OtherFile;
}

FileResult ReadFileAtPinnedName(const PinnedFile& pin, std::string& bytes, std::size_t limit) {
  return ReadRegularAt(pin.directory, pin.name, bytes, limit);
}

FileResult CreateBesidePinned(const PinnedFile& pin, const std::string& name, std::string_view bytes,
                              unsigned mode) {
  return CreateFileAt(pin.directory, name, bytes, mode, true);
}

FileResult ReadBesidePinned(const PinnedFile& pin, const std::string& name, std::string& bytes, std::size_t limit) {
  return ReadRegularAt(pin.directory, name, bytes, limit);
}

std::string PathBesidePinned(const PinnedFile& pin, const std::string& name) {
  const std::string directory = DirectoryOfPath(pin.path);
  struct stat named, pinned;
  // The remembered directory path is used only while it still leads to the pinned directory; an
  // empty one means the working directory.
  if (stat(directory.empty() ? "." : directory.c_str(), &named) == 0 && fstat(pin.directory, &pinned) == 0 &&
      SameNode(named, pinned))
    return directory + name;
  // The directory was moved or replaced since: its path as the system now knows it.
  std::string moved;
  // The root already ends in a slash, so "/" and "a" give "/a", while "/d" and "a" give "/d/a".
  if (ReadLinkAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(pin.directory), moved) && moved.starts_with("/"))
    return moved + (moved.ends_with("/") ? "" : "/") + name;
  return directory + name;
}
