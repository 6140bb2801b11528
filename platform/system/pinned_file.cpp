#include "platform/system/pinned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/system/file_calls.h"
#include "platform/system/file_steps.h"

namespace {

constexpr int ReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr int StepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
// Symbolic links followed at most, as the system itself allows.
constexpr int MaxLinkHops = 40;
// The file system of /proc, whose links (/proc/self/fd/N, behind /dev/stdin and /dev/fd/N)
// are the system's handles on open files rather than names: followed as the system has them.
constexpr long ProcFilesMagic = 0x9fa0;

bool IsInProcFiles(int directory) {
  struct statfs facts;
  return fstatfs(directory, &facts) == 0 && facts.f_type == ProcFilesMagic;
}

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
  if (fstat(file, &after) != 0) result = FailedAt(FileStep::Open, errno);
  else if (!SameNode(before, after)) result = FailedAt(FileStep::Open, NameTakenError);
  else if (!ReadFromStart(file, bytes, limit)) result = FailedAt(FileStep::Read, errno);
  close(file);
  return result;
}

// A path taken apart: its components, and whether it starts at the root.
struct PathSteps {
  std::vector<std::string> components;  // the last one first, so the next is at the back
  bool absolute = false;
};

PathSteps StepsOf(const std::string& path) {
  PathSteps steps = {PathComponents(path), path.starts_with("/")};
  std::reverse(steps.components.begin(), steps.components.end());
  return steps;
}

// Follows path one component at a time, each opened without following a link, to the
// directory holding its last component; a link on the way is read through its own handle
// and followed only when it is the caller's or root's. The directory's handle (or -1 and the
// failure) and the last component's name; shown gets the path as the links lead to it, hops
// the number of links followed. Without followLast a link as the last component is not
// followed.
int WalkToFile(const std::string& path, bool followLast, std::string& name, std::string& shown, int& hops,
               FileResult& failure) {
  PathSteps steps = StepsOf(path);
  if (steps.components.empty() || steps.components.front() == "..") {
    shown = path;
    failure = FailedAt(FileStep::Open, steps.components.empty() ? ENOENT : EISDIR);
    return -1;
  }
  shown = steps.absolute ? "/" : "";
  int current = open(steps.absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (hops = 0; current >= 0 && !steps.components.empty();) {
    const std::string component = steps.components.back();
    steps.components.pop_back();
    const bool last = steps.components.empty();
    const int step = openat(current, component.c_str(), StepFlags);
    struct stat status;
    if (step < 0 || fstat(step, &status) != 0) {
      if (last && errno == ENOENT) {
        if (step >= 0) close(step);
        name = component;
        return current;  // a file that is not there yet
      }
      failure = FailedAt(FileStep::Open, errno);
    } else if (S_ISLNK(status.st_mode) && (followLast || !last)) {
      std::string text;
      const bool handle = IsInProcFiles(current);
      if (status.st_uid != 0 && status.st_uid != geteuid()) failure = FailedAt(FileStep::Open, OthersLinkError);
      else if (++hops > MaxLinkHops) failure = FailedAt(FileStep::Open, ELOOP);
      else if (handle && last) {
        close(step);
        name = component;
        return current;  // opened through by the caller, who knows what it wants of it
      } else if (handle) {
        // The very directory the handle holds, never a name that the link's text would give.
        const int through = openat(current, component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (through < 0 || !ReadLinkAt(step, "", text)) {
          failure = FailedAt(FileStep::Open, errno);
          if (through >= 0) close(through);
        } else {
          close(step);
          close(current);
          current = through;
          shown = text.starts_with("/") ? text + "/" : shown + text + "/";
          continue;
        }
      } else if (!ReadLinkAt(step, "", text)) failure = FailedAt(FileStep::Open, errno);
      else if (text.empty()) failure = FailedAt(FileStep::Open, ENOENT);
      else {
        close(step);
        PathSteps more = StepsOf(text);
        steps.components.insert(steps.components.end(), more.components.begin(), more.components.end());
        if (more.absolute) {
          close(current);
          current = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          shown = "/";
        }
        if (more.components.empty()) steps.components.push_back(".");
        continue;
      }
    } else if (last) {
      close(step);
      name = component;
      return current;
    } else if (!S_ISDIR(status.st_mode)) {
      failure = FailedAt(FileStep::Open, ENOTDIR);
    } else {
      close(current);
      current = step;
      shown += component + "/";
      continue;
    }
    if (step >= 0) close(step);
    close(current);
    // Named as far as the links led, and the rest as it stands: the file meant, never the
    // link that named it.
    shown += component;
    for (auto rest = steps.components.rbegin(); rest != steps.components.rend(); ++rest) shown += "/" + *rest;
    return -1;
  }
  failure = FailedAt(FileStep::Open, errno);
  shown = path;
  return -1;
}

// The pin's directory and name, and its path for messages, as the walk finds them.
FileResult PinDirectory(const std::string& path, bool followLast, PinnedFile& pin, int& hops) {
  ReleasePin(pin);
  std::string shown;
  FileResult walked;
  pin.directory = WalkToFile(path, followLast, pin.name, shown, hops, walked);
  pin.path = AbsolutePath(pin.directory >= 0 ? shown + pin.name : shown.empty() ? path : shown);
  return walked;
}

// A regular file, or where more is allowed a pipe, a terminal or another character device:
// what may be read when named; a socket or a block device is not.
int ReadableTypeError(const struct stat& status, bool regularOnly) {
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (S_ISREG(status.st_mode) || (!regularOnly && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)))) return 0;
  return NotRegularFileError;
}

// A path that can name only a directory: "/", ".", or one ending in "/", "/." or "/..".
bool NamesADirectory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  return last.empty() || last == "." || last == "..";
}

}  // namespace

int OpenFileToRead(const std::string& path, const ReadOptions& options, FileResult& failure) {
  if (NamesADirectory(path)) {
    // Nothing is read from it: it is opened only to tell which error it is.
    const int probe = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    failure = FailedAt(FileStep::Open, probe >= 0 ? EISDIR : errno);
    if (probe >= 0) close(probe);
    return -1;
  }
  std::string name, shown;
  int hops = 0;
  const int directory = WalkToFile(path, true, name, shown, hops, failure);
  if (directory < 0) return -1;
  // Looked at before it is opened: opening a FIFO or a device can block or act.
  struct stat before, after;
  const bool named = fstatat(directory, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0;
  // A link now at the name is opened through only as /proc's handle: anywhere else it was put
  // there after the walk looked, and is not followed.
  const bool procHandle = named && S_ISLNK(before.st_mode) && IsInProcFiles(directory);
  int error = !named                      ? errno
              : procHandle                ? 0
              : S_ISLNK(before.st_mode)   ? NameTakenError
                                          : ReadableTypeError(before, options.regularOnly);
  int file = -1;
  if (error == 0) {
    // A link left at the end is a handle of /proc's, opened as the system has it.
    const int flags = (options.mustBeWritable ? O_RDWR : O_RDONLY) | O_NOCTTY | O_CLOEXEC |
                      (options.regularOnly ? O_NONBLOCK : 0) | (procHandle ? 0 : O_NOFOLLOW);
    file = openat(directory, name.c_str(), flags);
    if (file < 0) error = errno;
    else if (fstat(file, &after) != 0) error = errno;
    else if (!procHandle && !SameNode(before, after)) error = NameTakenError;
    else error = ReadableTypeError(after, options.regularOnly);
  }
  close(directory);
  if (error == 0) return file;
  if (file >= 0) close(file);
  failure = FailedAt(FileStep::Open, error);
  return -1;
}

bool SameFile(const FileIdentity& one, const FileIdentity& other) {
  return one.device == other.device && one.node == other.node;
}

bool UnchangedFile(const FileIdentity& then, const FileIdentity& now) {
  return SameFile(then, now) && then.size == now.size && then.modified == now.modified && then.changed == now.changed;
}

FileResult PinFile(const std::string& path, PinnedFile& pin, bool mayBeMissing) {
  int hops = 0;
  const FileResult walked = PinDirectory(path, true, pin, hops);
  if (!walked.Ok()) return walked;
  struct stat status;
  if (fstatat(pin.directory, pin.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT || !mayBeMissing) return FailedAt(FileStep::Open, errno);
    return hops == 0 ? FileResult{} : FailedAt(FileStep::Open, DanglingLinkError);
  }
  if (S_ISDIR(status.st_mode)) return FailedAt(FileStep::Open, EISDIR);
  if (!S_ISREG(status.st_mode)) return FailedAt(FileStep::Open, S_ISLNK(status.st_mode) ? NameTakenError : NotRegularFileError);
  const int file = openat(pin.directory, pin.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return FailedAt(FileStep::Open, errno);
  struct stat opened;
  const int error = fstat(file, &opened) != 0 ? errno : SameNode(status, opened) ? 0 : NameTakenError;
  if (error != 0) {
    close(file);
    return FailedAt(FileStep::Open, error);
  }
  // Held for reading only, so that the file system can still be made read-only meanwhile;
  // it was opened for writing to know that it may be written.
  const int reading = ReopenPinnedFile(file, O_RDONLY);
  pin.file = reading >= 0 ? reading : file;
  if (reading >= 0) close(file);
  pin.identity = IdentityOf(opened);
  timespec now;
  // The coarse clock never runs ahead of the times files are given: no file made later looks older.
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  pin.pinnedAt = Nanoseconds(now);
  return {};
}

int ReopenPinnedFile(int file, int flags) {
  const int opened = fileCalls.open(("/proc/self/fd/" + std::to_string(file)).c_str(), flags | O_NOCTTY | O_CLOEXEC, 0);
  if (opened < 0) return -1;
  struct stat pinned, now;
  const int error = fileCalls.fstat(file, &pinned) != 0 || fileCalls.fstat(opened, &now) != 0 ? errno
                    : SameNode(pinned, now)                                                     ? 0
                                                                                                : NameTakenError;
  if (error == 0) return opened;
  close(opened);
  errno = error;
  return -1;
}

ChildPath PathForChild(const PinnedFile& pin) {
  // Above the standard streams, and without close-on-exec, so that the program gets it.
  ChildPath child = {{}, fcntl(pin.directory, F_DUPFD, 3)};
  const std::string directory = "/proc/self/fd/" + std::to_string(child.handed);
  struct stat through, held;
  if (child.handed >= 0 && stat(directory.c_str(), &through) == 0 && fstat(pin.directory, &held) == 0 &&
      SameNode(through, held)) {
    child.path = directory + "/" + pin.name;
    return child;
  }
  ReleaseChildPath(child);
  child.path = pin.path;
  return child;
}

void ReleaseChildPath(ChildPath& path) {
  if (path.handed >= 0) close(path.handed);
  path.handed = -1;
}

FileResult PinPlace(const std::string& path, PinnedFile& pin) {
  int hops = 0;
  return PinDirectory(path, false, pin, hops);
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
  if (stat(directory.empty() ? "." : directory.c_str(), &named) == 0 && fstat(pin.directory, &pinned) == 0 &&
      SameNode(named, pinned))
    return directory + name;
  // The directory was moved or replaced since: its path as the system now knows it.
  std::string moved;
  if (ReadLinkAt(AT_FDCWD, "/proc/self/fd/" + std::to_string(pin.directory), moved) && moved.starts_with("/"))
    return moved + (moved.ends_with("/") ? "" : "/") + name;
  return directory + name;
}
