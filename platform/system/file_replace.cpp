// Replacing a pinned file's contents so that the file stays what it was: its owner, group,
// permission bits, extended attributes and hard links, or it is written in place.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/system/file_calls.h"
#include "platform/system/file_steps.h"
#include "platform/system/files.h"
#include "platform/system/free_name.h"
#include "platform/system/pinned_file.h"
#include "platform/system/temporary_file.h"

namespace {

constexpr int TemporaryAttempts = 100;
// The old bytes of a file written in place are kept to be put back; a bigger file is not
// written in place.
constexpr std::size_t InPlaceLimit = 64 * 1024 * 1024;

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
    return fileCalls.fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) == 0;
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

// What the new file is to be: the pinned file's owner, group, bits and attributes (from
// source), or for a file that was not there, newMode under the process's own owner.
struct Likeness {
  const FileIdentity* old = nullptr;
  int source = -1;
  mode_t newMode = 0;
};

// Gives the new file the owner and attributes; false with errno set.
bool TakeOwnerAndAttributes(const Likeness& like, int replacement) {
  if (like.old == nullptr) return true;
  struct stat status;
  if (fileCalls.fstat(replacement, &status) != 0) return false;
  if ((status.st_uid != like.old->owner || status.st_gid != like.old->group) &&
      fileCalls.fchown(replacement, like.old->owner, like.old->group) != 0)
    return false;
  return CopyExtendedAttributes(like.source, replacement);
}

// The bits last: the owner and the ACL change them, and a write by a user other than root
// clears the set-id bits.
bool TakeBits(const Likeness& like, int replacement) {
  return fileCalls.fchmod(replacement, like.old != nullptr ? static_cast<mode_t>(like.old->mode) : like.newMode) == 0;
}

mode_t UnderUmask(mode_t mode) {
  const mode_t mask = umask(0);
  umask(mask);
  return mode & ~mask;
}

// A failure to make the new file that leaves the write in place to try: the directory takes
// no new file or the new one cannot be made what the old one is (EACCES, EPERM, an attribute
// it cannot take), or there is no room for one (ENOSPC, EDQUOT), where writing over the old
// bytes needs no new blocks. Anything else (EIO, EROFS ...) would fail in place as well, or
// worse, leave a mix there.
bool LeavesInPlace(int error) {
  return error == EACCES || error == EPERM || error == ENOTSUP || error == ENOSPC || error == EDQUOT;
}

// A rename that the directory refuses although the file could be written: a sticky
// directory, or the file a mount point of its own, a name that must keep its inode.
bool RenameRefused(int error) { return error == EACCES || error == EPERM || error == EBUSY; }

// 0 while the name holds a regular file or nothing; a link or another node is not replaced.
int NameTakenBy(const PinnedFile& pin) {
  FileIdentity now;
  const NameHolds holds = LookAtPinnedName(pin, now);
  return holds == NameHolds::Unknown ? errno : holds == NameHolds::NoRegularFile ? NameTakenError : 0;
}

// The atomic way: a new file beside the old one, renamed over it, and the directory flushed.
Attempt ReplaceAtomically(const PinnedFile& pin, const Likeness& like, std::string_view bytes, FileResult& result) {
  const int directory = pin.directory;
  std::string temporary;
  int file = -1;
  const FileResult opened = CreateWithFreeName(
      TemporaryAttempts, [&](int) { return TemporaryNameFor(pin.name); },
      [&](const std::string& candidate) {
        file = CreateTemporaryFile(directory, candidate);
        return file < 0 ? FailedAt(FileStep::Open, errno) : FileResult{};
      },
      temporary);
  const auto fail = [&](int error, bool inPlace) {
    result = FailedAt(FileStep::Write, error);
    return inPlace ? Attempt::InPlace : Attempt::Failed;
  };
  if (!opened.Ok()) return fail(opened.error, LeavesInPlace(opened.error));
  const auto abandon = [&](int error) {
    fileCalls.close(file);
    RemoveTemporaryFile();
    return fail(error, LeavesInPlace(error));
  };
  if (!TakeOwnerAndAttributes(like, file)) return abandon(errno);
  if (!WriteWhole(file, bytes)) return abandon(errno);
  if (!TakeBits(like, file)) return abandon(errno);
  if (fileCalls.fsync(file) != 0) return abandon(errno);
  fileCalls.close(file);  // after a good flush the bytes are on disk, whatever close says
  int error = NameTakenBy(pin);
  if (error == 0 && !RenameTemporaryFile(directory, pin.name)) error = errno;
  if (error != 0) {
    RemoveTemporaryFile();
    return fail(error, RenameRefused(error));
  }
  const int unflushed = FlushDirectory(directory);
  result = unflushed == 0 ? FileResult{} : FailedAt(FileStep::Unconfirmed, unflushed);
  return Attempt::Done;
}

// Writes bytes over [0, size) of the file and sets its length; false with errno set.
bool WriteImage(int file, std::string_view bytes, std::size_t oldSize, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t put = fileCalls.pwrite(file, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    written += static_cast<std::size_t>(put);
  }
  return (oldSize <= bytes.size() || fileCalls.ftruncate(file, static_cast<off_t>(bytes.size())) == 0) &&
         fileCalls.fsync(file) == 0;
}

// One positioned write of the whole contents over the old ones, then a flush. On any failure
// the old bytes go back, and only if that fails too is the file damaged.
FileResult WriteOverOldBytes(int file, std::string_view bytes, const std::string& old) {
  std::size_t written = 0;
  if (WriteImage(file, bytes, old.size(), written)) return {};
  const int error = errno;
  // Only what was overwritten goes back, so the same file size limit lets it through.
  const bool cut = written == bytes.size() && old.size() > bytes.size();
  std::size_t restored = 0;
  const std::string_view back(old.data(), cut ? old.size() : std::min(written, old.size()));
  struct stat status;
  const bool putBack = WriteImage(file, back, back.size(), restored) && fileCalls.fstat(file, &status) == 0 &&
                       (static_cast<std::size_t>(status.st_size) == old.size() ||
                        (fileCalls.ftruncate(file, static_cast<off_t>(old.size())) == 0 && fileCalls.fsync(file) == 0));
  return FailedAt(putBack ? FileStep::Write : FileStep::Damaged, error);
}

// The pinned file itself, never its name, written in place with its old bytes kept.
FileResult WriteInPlace(const PinnedFile& pin, std::string_view bytes) {
  std::string old;
  if (pin.identity.size > static_cast<long long>(InPlaceLimit)) return FailedAt(FileStep::Write, EFBIG);
  const FileResult kept = ReadPinnedFile(pin, old, InPlaceLimit);
  if (!kept.Ok()) return FailedAt(FileStep::Write, kept.error);
  const int file = ReopenPinnedFile(pin.file, O_WRONLY);
  if (file < 0) return FailedAt(FileStep::Open, errno);
  const FileResult result = WriteOverOldBytes(file, bytes, old);
  fileCalls.close(file);  // every way through ends with a flush: close has nothing to add
  return result;
}

}  // namespace

FileResult ReplacePinnedContents(const PinnedFile& pin, std::string_view bytes) {
  FileIdentity now;
  const NameHolds holds = LookAtPinnedName(pin, now);
  if (holds == NameHolds::NoRegularFile) return FailedAt(FileStep::Write, NameTakenError);
  if (holds == NameHolds::Unknown) return FailedAt(FileStep::Open, errno);
  const bool pinned = holds == NameHolds::PinnedFile;
  // A file that may not be written is not replaced either, although renaming over it could.
  if (pinned && faccessat(pin.directory, pin.name.c_str(), W_OK, AT_EACCESS) != 0)
    return FailedAt(FileStep::Open, errno);
  // Another file in its place is replaced by one made as the pinned file was, never written.
  const Likeness like = {pin.file >= 0 ? (pinned ? &now : &pin.identity) : nullptr, pin.file, UnderUmask(0666)};
  if (pin.file >= 0) RemoveStaleTemporaries(pin.directory, pin.name, pin.pinnedAt);
  FileResult result;
  if (pinned && now.links > 1) return WriteInPlace(pin, bytes);  // the other names would keep the old bytes
  if (ReplaceAtomically(pin, like, bytes, result) == Attempt::InPlace && pinned) return WriteInPlace(pin, bytes);
  return result;
}

FileResult CreateFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  PinnedFile place;
  const FileResult reached = PinPlace(path, place);
  if (!reached.Ok()) {
    ReleasePin(place);
    return reached;
  }
  const int directory = place.directory;
  const std::string& name = place.name;
  std::string temporary;
  FileResult result = CreateWithFreeName(
      TemporaryAttempts, [&](int) { return TemporaryNameFor(name); },
      [&](const std::string& candidate) {
        return CreateFileAt(directory, candidate, bytes, UnderUmask(static_cast<mode_t>(mode)), true);
      },
      temporary);
  // Never over anything that bears the name, a link or a dangling link included; a file
  // system without the exclusive rename takes a new hard link instead.
  if (result.Ok() && renameat2(directory, temporary.c_str(), directory, name.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL || linkat(directory, temporary.c_str(), directory, name.c_str(), 0) != 0)
      result = FailedAt(FileStep::Open, errno == EEXIST ? TakenNameError(directory, name) : errno);
    unlinkat(directory, temporary.c_str(), 0);
  }
  const int unflushed = result.Ok() ? FlushDirectory(directory) : 0;
  if (unflushed != 0) result = FailedAt(FileStep::Unconfirmed, unflushed);
  ReleasePin(place);
  return result;
}

FileResult ReplaceFileContents(const std::string& path, std::string_view bytes) {
  PinnedFile pin;
  FileResult result = PinFile(path, pin, true);
  if (result.Ok()) result = ReplacePinnedContents(pin, bytes);
  ReleasePin(pin);
  return result;
}
