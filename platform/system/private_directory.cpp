#include "platform/system/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/system/file_steps.h"
#include "platform/system/free_name.h"

namespace {

constexpr int NameAttempts = 100;
// Symbolic links followed at most, as the system itself allows.
constexpr int MaxLinkHops = 40;
// A copy's bits: the permission bits only, never a set-id or sticky bit.
constexpr unsigned CopiedBits = 0777;

PlaceResult Fault(PlaceFault fault, int error = 0) { return {fault, error, {}}; }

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

// The components of a path, the next one at the back.
std::vector<std::string> ComponentsOf(const std::string& path) {
  const std::vector<std::string> components = PathComponents(path);
  return {components.rbegin(), components.rend()};
}

// Opens the place a directory at a time from the root, each one found fit, as sudoedit and
// ssh check: otherwise whoever may change a directory on the way could swap what the rest
// of the path leads to. A link on the way is followed when it is this user's or root's; the
// place's own name may be none. where gets the directory (or link) at fault.
PlaceResult OpenPlace(const std::string& path, int& place, std::string& where) {
  std::vector<std::string> steps = ComponentsOf(path);
  where = "/";
  place = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  PlaceResult result = place < 0 ? Fault(PlaceFault::CannotOpen, errno) : CheckPlace(place);
  for (int hops = 0; result.Ok() && !steps.empty();) {
    const std::string component = steps.back();
    steps.pop_back();
    const int step = openat(place, component.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    const std::string at = (where == "/" ? where : where + "/") + component;
    if (step < 0 || fstat(step, &status) != 0) {
      result = Fault(PlaceFault::CannotOpen, errno);
    } else if (S_ISLNK(status.st_mode)) {
      std::string text;
      if (steps.empty() || (status.st_uid != geteuid() && status.st_uid != 0)) result = Fault(PlaceFault::SymbolicLink);
      else if (++hops > MaxLinkHops) result = Fault(PlaceFault::CannotOpen, ELOOP);
      else if (!ReadLinkAt(step, "", text)) result = Fault(PlaceFault::CannotOpen, errno);
      else {
        const std::vector<std::string> more = ComponentsOf(text);
        steps.insert(steps.end(), more.begin(), more.end());
        if (text.starts_with("/")) {
          close(place);
          place = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          where = "/";
          if (place < 0) result = Fault(PlaceFault::CannotOpen, errno);
        }
      }
      close(step);
      if (!result.Ok()) where = at;
      continue;
    } else {
      result = CheckPlace(step);
    }
    if (step >= 0) {
      close(place);
      place = step;
    }
    where = at;
  }
  if (!result.Ok() && place >= 0) {
    close(place);
    place = -1;
  }
  return result;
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
  std::string where;
  PlaceResult opened = OpenPlace(AbsolutePath(place), made.place, where);
  // Told of the place itself, or of the directory on its way that is at fault.
  if (!opened.Ok() && where != AbsolutePath(place) && where + "/" != AbsolutePath(place)) opened.where = where;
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
