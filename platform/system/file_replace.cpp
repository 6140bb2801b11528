// Replacing a file's contents so that the file stays what it was: its owner, group,
// permission bits, extended attributes and hard links, or it is written in place.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/system/file_steps.h"
#include "platform/system/files.h"

namespace {

constexpr int TemporaryAttempts = 100;

enum class Attempt { Done, InPlace, Failed };

// The names of a file's extended attributes; false when they cannot be listed. A file
// system without them has none.
bool AttributeNames(int file, std::vector<std::string>& names) {
  names.clear();
  for (;;) {
    const ssize_t size = flistxattr(file, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = flistxattr(file, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew in between
    if (got < 0) return false;
    for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
      const std::size_t end = list.find('\0', start);
      names.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return true;
  }
}

bool CopyAttribute(int from, int to, const std::string& name) {
  for (;;) {
    const ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    return fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
  }
}

// The new file ends up with exactly the old one's attributes: ACLs and security labels are
// among them, and one the new file inherited (a directory's default ACL) goes again.
bool CopyExtendedAttributes(int from, int to) {
  std::vector<std::string> wanted;
  std::vector<std::string> present;
  if (!AttributeNames(from, wanted)) return false;
  for (const std::string& name : wanted) {
    if (!CopyAttribute(from, to, name)) return false;
  }
  if (!AttributeNames(to, present)) return false;
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && fremovexattr(to, name.c_str()) != 0)
      return false;
  }
  return true;
}

// Whether the new file can be made what the old one is; false sends the save in place.
bool KeepsWhatTheFileIs(int directory, const std::string& name, const struct stat& old, int replacement) {
  if (old.st_nlink > 1) return false;  // the other names would keep the old bytes
  struct stat status;
  if (fstat(replacement, &status) != 0) return false;
  if ((status.st_uid != old.st_uid || status.st_gid != old.st_gid) &&
      fchown(replacement, old.st_uid, old.st_gid) != 0)
    return false;
  const int source = openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (source < 0) return false;
  const bool copied = CopyExtendedAttributes(source, replacement);
  close(source);
  // After the owner and the ACL: both can change the bits.
  return copied && fchmod(replacement, old.st_mode & 07777) == 0;
}

mode_t UnderUmask(mode_t mode) {
  const mode_t mask = umask(0);
  umask(mask);
  return mode & ~mask;
}

// A rename that the directory refuses although the file could be written: a sticky
// directory, or the file a mount point of its own.
bool RenameRefused(int error) { return error == EACCES || error == EPERM || error == EBUSY; }

// The atomic way: a new file beside the old one, renamed over it. Without an old file the
// new one gets newMode.
Attempt ReplaceAtomically(int directory, const std::string& name, const struct stat* old, mode_t newMode,
                          std::string_view bytes, FileResult& result) {
  std::string temporary;
  int file = -1;
  for (int attempt = 0; attempt < TemporaryAttempts && file < 0; ++attempt) {
    // A recognisable name, so that what a killed save leaves behind can be told apart.
    temporary = "." + name + "." + UniqueSuffix();
    file = openat(directory, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (file < 0 && errno != EEXIST) break;
  }
  if (file < 0) {
    result = FailedAt(FileStep::Open, errno);
    return Attempt::InPlace;
  }
  const auto abandon = [&](int error) {
    close(file);
    unlinkat(directory, temporary.c_str(), 0);
    result = FailedAt(FileStep::Write, error);
  };
  if (old != nullptr ? !KeepsWhatTheFileIs(directory, name, *old, file) : fchmod(file, newMode) != 0) {
    abandon(errno);
    return Attempt::InPlace;
  }
  if (!WriteWhole(file, bytes) || fsync(file) != 0) {
    abandon(errno);
    return Attempt::Failed;
  }
  if (close(file) != 0) {
    const int error = errno;
    unlinkat(directory, temporary.c_str(), 0);
    result = FailedAt(FileStep::Write, error);
    return Attempt::Failed;
  }
  if (renameat(directory, temporary.c_str(), directory, name.c_str()) != 0) {
    const int error = errno;
    unlinkat(directory, temporary.c_str(), 0);
    result = FailedAt(FileStep::Write, error);
    return RenameRefused(error) ? Attempt::InPlace : Attempt::Failed;
  }
  FlushDirectory(directory);
  result = {};
  return Attempt::Done;
}

// One positioned write of the whole contents over the old file, then a flush. The size
// stays (a longer file is cut to it), so ordinary file systems need no new space.
FileResult WriteInPlace(int directory, const std::string& name, std::string_view bytes) {
  const int file = openat(directory, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return FailedAt(FileStep::Open, errno);
  struct stat status;
  FileResult result;
  if (fstat(file, &status) != 0) {
    result = FailedAt(FileStep::Write, errno);
  } else if (!S_ISREG(status.st_mode)) {
    result = FailedAt(FileStep::Write, NotRegularFileError);
  } else if (!WriteWhole(file, bytes) ||
             (status.st_size > static_cast<off_t>(bytes.size()) && ftruncate(file, static_cast<off_t>(bytes.size())) != 0) ||
             fsync(file) != 0) {
    result = FailedAt(FileStep::Write, errno);
  }
  if (close(file) != 0 && result.Ok()) result = FailedAt(FileStep::Write, errno);
  return result;
}

}  // namespace

FileResult ReplaceFileContents(const std::string& path, std::string_view bytes) {
  std::string target;
  const FileResult resolved = ResolveSymbolicLinks(path, target);
  if (!resolved.Ok()) return resolved;
  std::string name;
  const int directory = OpenParentDirectory(target, name);
  if (directory < 0) return FailedAt(FileStep::Open, errno);
  struct stat status;
  const bool exists = fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  FileResult result;
  if (!exists && errno != ENOENT) {
    result = FailedAt(FileStep::Open, errno);
  } else if (exists && !S_ISREG(status.st_mode)) {
    result = FailedAt(FileStep::Write, S_ISDIR(status.st_mode) ? EISDIR : NotRegularFileError);
  } else if (exists && faccessat(directory, name.c_str(), W_OK, AT_EACCESS) != 0) {
    // A file that may not be written is not replaced either, although renaming over it could.
    result = FailedAt(FileStep::Open, errno);
  } else if (ReplaceAtomically(directory, name, exists ? &status : nullptr, UnderUmask(0666), bytes, result) ==
                 Attempt::InPlace &&
             exists) {
    result = WriteInPlace(directory, name, bytes);
  }
  close(directory);
  return result;
}

FileResult ReplaceName(const std::string& path, std::string_view bytes, unsigned mode) {
  std::string name;
  const int directory = OpenParentDirectory(path, name);
  if (directory < 0) return FailedAt(FileStep::Open, errno);
  struct stat status;
  FileResult result;
  if (fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode) &&
      !S_ISLNK(status.st_mode)) {
    result = FailedAt(FileStep::Write, S_ISDIR(status.st_mode) ? EISDIR : NotRegularFileError);
  } else {
    ReplaceAtomically(directory, name, nullptr, static_cast<mode_t>(mode), bytes, result);
  }
  close(directory);
  return result;
}
