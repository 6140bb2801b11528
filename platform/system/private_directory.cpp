#include "platform/system/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/file_steps.h"
#include "platform/system/free_name.h"

namespace {

constexpr int NameAttempts = 100;
// A copy's bits: the permission bits only, never a set-id or sticky bit.
constexpr unsigned CopiedBits = 0777;

PlaceResult Fault(PlaceFault fault, int error = 0) { return {fault, error}; }

// What the place's handle shows, as the tmux checks of a socket directory do.
PlaceResult CheckPlace(int place) {
  struct stat status;
  if (fstat(place, &status) != 0) return Fault(PlaceFault::CannotOpen, errno);
  if (!S_ISDIR(status.st_mode)) return Fault(PlaceFault::NotADirectory);
  if (status.st_uid != geteuid() && status.st_uid != 0) return Fault(PlaceFault::OtherOwner);
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0)
    return Fault(PlaceFault::OthersMayWrite);
  return {};
}

PlaceResult OpenPlace(const std::string& path, int& place) {
  place = open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (place < 0) {
    const int error = errno;
    struct stat status;
    // O_NOFOLLOW with O_DIRECTORY refuses a link as ELOOP or ENOTDIR, as the system has it.
    if ((error == ELOOP || error == ENOTDIR) && lstat(path.c_str(), &status) == 0)
      return Fault(S_ISLNK(status.st_mode) ? PlaceFault::SymbolicLink : PlaceFault::NotADirectory);
    return Fault(PlaceFault::CannotOpen, error);
  }
  const PlaceResult checked = CheckPlace(place);
  if (!checked.Ok()) {
    close(place);
    place = -1;
  }
  return checked;
}

// The directory just made, opened and found to be a directory of this user's.
bool OpenMade(PrivateDirectory& made) {
  made.handle = openat(made.place, made.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status;
  if (made.handle < 0 || fstat(made.handle, &status) != 0) return false;
  made.device = status.st_dev;
  made.inode = status.st_ino;
  // 0700 whatever the umask, so that the editor can be put and run there.
  if (S_ISDIR(status.st_mode) && status.st_uid == geteuid()) return fchmod(made.handle, 0700) == 0;
  errno = EEXIST;
  return false;
}

FileResult CopyInto(int directory, const std::string& from, const std::string& name) {
  std::string bytes;
  FileFacts facts;
  const FileResult read = ReadFileContents(from, bytes, ReadOptions{}, &facts);
  if (!read.Ok()) return read;
  const FileResult created = CreateFileAt(directory, name, bytes, facts.mode & CopiedBits);
  if (created.Ok() && fchmodat(directory, name.c_str(), facts.mode & CopiedBits, 0) != 0)
    return FailedAt(FileStep::Write, errno);
  return created;
}

void RemoveEntries(const PrivateDirectory& directory) {
  const int listing = dup(directory.handle);
  DIR* entries = listing < 0 ? nullptr : fdopendir(listing);
  if (entries == nullptr) {
    if (listing >= 0) close(listing);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") unlinkat(directory.handle, name.c_str(), 0);
  }
  closedir(entries);
}

}  // namespace

PlaceResult MakePrivateDirectory(const std::string& place, const std::string& prefix, PrivateDirectory& made) {
  made = {};
  const PlaceResult opened = OpenPlace(place, made.place);
  if (!opened.Ok()) return opened;
  const std::string base = place.back() == '/' ? place : place + "/";
  const FileResult created = CreateWithFreeName(
      NameAttempts, [&](int) { return prefix + UniqueSuffix(); },
      [&](const std::string& candidate) {
        if (mkdirat(made.place, candidate.c_str(), 0700) != 0) return FailedAt(FileStep::Open, errno);
        made.path = base + candidate;
        if (OpenMade(made)) return FileResult{};
        // What the name holds is not the directory made: nothing in it is touched, and no
        // other name is tried.
        if (made.handle >= 0) close(made.handle);
        return FailedAt(FileStep::Read, errno);
      },
      made.name);
  if (created.Ok()) return {};
  const int error = created.error;
  close(made.place);
  made = {};
  return Fault(PlaceFault::CannotCreate, error);
}

FileResult LinkOrCopyInto(const PrivateDirectory& directory, const std::string& from, const std::string& name) {
  if (linkat(AT_FDCWD, from.c_str(), directory.handle, name.c_str(), 0) == 0) return {};
  if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EACCES) return FailedAt(FileStep::Write, errno);
  return CopyInto(directory.handle, from, name);
}

FileResult MakeSymbolicLinkIn(const PrivateDirectory& directory, const std::string& target, const std::string& name) {
  return symlinkat(target.c_str(), directory.handle, name.c_str()) == 0 ? FileResult{}
                                                                          : FailedAt(FileStep::Write, errno);
}

int OpenProgramIn(const PrivateDirectory& directory, const std::string& name) {
  const int program = openat(directory.handle, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat status;
  if (program < 0 || (fstat(program, &status) == 0 && S_ISREG(status.st_mode))) return program;
  close(program);
  errno = EACCES;
  return -1;
}

void RemovePrivateDirectory(PrivateDirectory& directory) {
  if (directory.handle >= 0) {
    RemoveEntries(directory);
    struct stat status;
    // Removed by name only while the name holds the directory made: a directory that took
    // its place is left alone (and AT_REMOVEDIR never follows a link).
    if (fstatat(directory.place, directory.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_dev == directory.device && status.st_ino == directory.inode)
      unlinkat(directory.place, directory.name.c_str(), AT_REMOVEDIR);
    close(directory.handle);
  }
  if (directory.place >= 0) close(directory.place);
  directory = {};
}

bool IsRunnableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}
