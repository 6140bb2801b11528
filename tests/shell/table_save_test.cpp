// Saving at shutdown against the files real systems hold: the file keeps what it is
// (owner, group, bits, attributes, links), is replaced atomically or written in place, is
// never anything but a regular file, and a save that fails keeps the session's tables.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/emulated_pc/console.h"
#include "platform/system/file_calls.h"
#include "shell/shutdown.h"
#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_backend.h"
#include "shell_fixture.h"

namespace {

const std::string Question = "Update changes? (Y/N)";
const std::string OldTable = PatternImage(1);
const std::string NewTable = PatternImage(2);
const std::string OutsideTable = PatternImage(3);

// What a case works on: the program's directory, the directory rescue files go to, and a
// directory of root's that the other user would have the save write into.
struct Places {
  std::string directory;
  std::string table;
  std::string rescues;  // TMPDIR
  std::string victims;  // holds "victim" only, which no case may change
};

const std::string VictimBytes = "root's own file";

// A name in the rescue directory ends in six random characters, shown as "*".
std::string ShownName(const std::string& name, bool random) {
  return random && name.size() > 7 && name[name.size() - 7] == '.' ? name.substr(0, name.size() - 6) + "*" : name;
}

std::string ContentClass(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0) return "unreadable";  // to the user looking
  const std::string bytes = ReadWholeFile(path);
  if (bytes == OldTable) return "old";
  if (bytes == NewTable) return "new";
  if (bytes == OutsideTable) return "outside";
  return std::to_string(bytes.size()) + "B";
}

std::string OwnerName(uid_t id) { return id == 0 ? "root" : id == NobodyId ? "nobody" : std::to_string(id); }

std::string AttributeNames(const std::string& path) {
  char list[1024];
  const ssize_t size = listxattr(path.c_str(), list, sizeof list);
  std::string names;
  for (ssize_t start = 0; start < size; start += static_cast<ssize_t>(std::strlen(list + start)) + 1)
    names += std::string(names.empty() ? " xattr=" : ",") + (list + start);
  return names;
}

// Every entry of a directory, in order, with what it is: a regular file by its content
// (and, for the table, its bits, owner, attributes and whether it is the node given).
std::string Describe(const std::string& directory, ino_t loadedNode, bool random) {
  std::string text;
  for (const std::string& name : NamesInDirectory(directory)) {
    const std::string path = directory + "/" + name;
    struct stat status;
    lstat(path.c_str(), &status);
    text += (text.empty() ? "" : " ") + ShownName(name, random) + "=";
    if (S_ISLNK(status.st_mode)) text += "link";
    else if (S_ISFIFO(status.st_mode)) text += "fifo";
    else if (S_ISCHR(status.st_mode)) text += "device";
    else if (S_ISDIR(status.st_mode)) text += "dir";
    else text += ContentClass(path);
    char bits[8];
    std::snprintf(bits, sizeof bits, "%o", status.st_mode & 07777);
    const std::string rights = std::string(bits) + " " + OwnerName(status.st_uid) + ":" + OwnerName(status.st_gid);
    if (name == "mnemo.tbl" && S_ISREG(status.st_mode)) {
      text += "(" + rights + (status.st_ino == loadedNode ? " same node" : " new node") + AttributeNames(path) + ")";
    } else if (name.find('~') != std::string::npos) {
      text += "(" + rights + ")";  // a kept version: which rights it carries
    }
  }
  return text;
}

// The rows from the question down, as one text without the blanks at its end; the random
// part of a name in the rescue directory shown as "*".
std::string MaskedNames(const std::string& text) {
  return std::regex_replace(text, std::regex("(mnemo\\.tbl(\\.rescue|~)\\.)[A-Za-z0-9]{6}"), "$1*");
}

std::string RawRowsFromTheQuestion() {
  int row = 25;
  while (row > 1 && ScreenRowText(row).rfind(Question, 0) != 0) --row;
  std::string text;
  for (; row <= 25; ++row) text += ScreenRowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string RowsFromTheQuestion() { return MaskedNames(RawRowsFromTheQuestion()); }

// The files the rows name directly in /tmp, described and removed.
std::string TakeFilesNamedInTmp(const std::string& rows) {
  std::string text;
  const std::regex named("/tmp/mnemo\\.tbl[^ /]*");
  for (std::sregex_iterator at(rows.begin(), rows.end(), named), end; at != end; ++at) {
    const std::string path = at->str();
    text += (text.empty() ? "" : " ") + MaskedNames(path) + "=" + ContentClass(path);
    unlink(path.c_str());
  }
  return text;
}

// The lines as the console lays them out: each from the start of a row, wrapping at 80.
std::string LaidOut(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text.append((80 - line.size() % 80) % 80, ' ');
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct FileCase {
  const char* name;
  // In the child, as root, before the program starts; false when the machine does not allow it.
  bool (*prepare)(const Places&);
  bool asNobody;
  // After the load, as the user who runs the program, before Y is answered.
  void (*beforeYes)(const Places&);
  int exitCode;
  // The rows below the question's message; {T} the table's path, {D} its directory,
  // {R} the rescue directory.
  const char* message;
  std::vector<const char*> notes;
  const char* files;    // the program's directory afterwards
  const char* rescues;  // the rescue directory afterwards
  // The files the rows name directly in /tmp (removed afterwards), and the program's
  // directory where the other user moved it to.
  const char* elsewhere = "";
  const char* moved = "";
  // After the save, before the directories are looked at.
  void (*afterSave)(const Places&) = nullptr;
};

void PrintTo(const FileCase& shape, std::ostream* out) { *out << shape.name; }

std::string Expand(std::string text, const Places& places) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{T}", places.table},
                                   {"{D}", places.directory}, {"{R}", places.rescues}}) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  }
  return text;
}

bool Nothing(const Places&) { return true; }
void NothingBeforeYes(const Places&) {}

bool HandDirectoryToNobody(const Places& places) {
  return chown(places.directory.c_str(), NobodyId, NobodyId) == 0 && chown(places.table.c_str(), NobodyId, NobodyId) == 0;
}

// A private mount namespace, so that the mounts vanish with the child.
bool PrivateMounts() {
  return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// An access ACL that also lets nobody read and write, as setfacl -m u:nobody:rw would.
std::string AclGivingNobodyReadWrite() {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  const uint32_t version = 2;
  const Entry entries[] = {{0x01, 6, UINT32_MAX}, {0x02, 6, NobodyId}, {0x04, 4, UINT32_MAX},
                           {0x10, 6, UINT32_MAX}, {0x20, 4, UINT32_MAX}};
  std::string blob(reinterpret_cast<const char*>(&version), sizeof version);
  blob.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return blob;
}

void ReplaceTableWith(const Places& places, const std::string& bytes) {
  const std::string fresh = places.directory + "/fresh";
  if (!WriteWholeFile(fresh, bytes) || rename(fresh.c_str(), places.table.c_str()) != 0) std::abort();
}

void AppendTo(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
    std::abort();
}

void LockTableAndDirectory(const Places& p) {
  chmod(p.table.c_str(), 0444);
  chmod(p.directory.c_str(), 0555);
}

// A move of the other user's, made as nobody in a child of its own.
void AsTheOtherUser(const std::function<bool()>& move) {
  if (InUnprivilegedChild([&] { return std::string(move() ? "done" : std::strerror(errno)); }) != "done") std::abort();
}

// The table's name given to something made at a fresh name, by a rename as mv -T does.
bool SwapTableFor(const Places& p, const std::function<bool(const std::string&)>& make) {
  const std::string fresh = p.directory + "/.swap";
  return make(fresh) && rename(fresh.c_str(), p.table.c_str()) == 0;
}

std::function<bool(const std::string&)> LinkTo(const std::string& target) {
  return [target](const std::string& fresh) { return symlink(target.c_str(), fresh.c_str()) == 0; };
}

// The first write to a file goes half way and every later one to that file fails, as a disk
// that fails in the middle of a write in place: the undo cannot put the old bytes back.
// The file is told by its node: a descriptor's number comes again for the next file.
ino_t failingNode = 0;
ssize_t WriteThatBreaksOff(int file, const void* bytes, std::size_t count, off_t offset) {
  struct stat status;
  if (fstat(file, &status) != 0) return -1;
  if (failingNode == 0) {
    failingNode = status.st_ino;
    return SystemFileCalls.pwrite(file, bytes, count / 2, offset);
  }
  if (status.st_ino != failingNode) return SystemFileCalls.pwrite(file, bytes, count, offset);
  errno = EIO;
  return -1;
}

const FileCase FileCases[] = {
    {"Replaced", Nothing, false, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(644 root:root new node)", ""},
    {"OwnerAndGroupKeptAsRoot",
     [](const Places& p) { return chown(p.table.c_str(), NobodyId, NobodyId) == 0 && chmod(p.table.c_str(), 0640) == 0; },
     false, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(640 nobody:nobody new node)", ""},
    {"NobodyInRootsDirectoryWritesInPlace",
     [](const Places& p) { return chown(p.table.c_str(), NobodyId, NobodyId) == 0 && chmod(p.directory.c_str(), 0755) == 0; },
     true, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(644 nobody:nobody same node)", ""},
    {"NobodyInAStickyDirectoryWritesInPlace",
     [](const Places& p) { return chmod(p.table.c_str(), 0666) == 0 && chmod(p.directory.c_str(), 01777) == 0; },
     true, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(666 root:root same node)", ""},
    {"DirectoryMadeReadOnlyBeforeYesWritesInPlace", HandDirectoryToNobody, true,
     [](const Places& p) { chmod(p.directory.c_str(), 0555); }, 0, "", {}, "mnemo.tbl=new(644 nobody:nobody same node)",
     ""},
    {"HardLinkKept", [](const Places& p) { return link(p.table.c_str(), (p.directory + "/other.tbl").c_str()) == 0; },
     false, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(644 root:root same node) other.tbl=new", ""},
    // Written in place, a file longer than the table ends where the table does.
    {"HardLinkedLongerFileIsCutInPlace",
     [](const Places& p) {
       return WriteWholeFile(p.table, PatternImage(1, 6000)) && link(p.table.c_str(), (p.directory + "/other.tbl").c_str()) == 0;
     },
     false, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(644 root:root same node) other.tbl=new", ""},
    {"UserAttributeCopied",
     [](const Places& p) { return setxattr(p.table.c_str(), "user.origin", "lab", 3, 0) == 0; }, false,
     NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(644 root:root new node xattr=user.origin)", ""},
    // A capability that the user may not give: the save writes in place rather than drop it
    // (and the write in place, by that user, takes it away as the system does).
    {"CapabilityNobodyCannotCopyWritesInPlace",
     [](const Places& p) {
       const uint32_t capability[5] = {0x02000001, 1u << 10, 0, 0, 0};  // cap_net_bind_service+ep
       return HandDirectoryToNobody(p) &&
              setxattr(p.table.c_str(), "security.capability", capability, sizeof capability, 0) == 0;
     },
     true, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(644 nobody:nobody same node)", ""},
    {"AclCopied",
     [](const Places& p) {
       const std::string acl = AclGivingNobodyReadWrite();
       return setxattr(p.table.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
     },
     false, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(664 root:root new node xattr=system.posix_acl_access)", ""},
    {"FifoInItsPlaceIsNotWritten", Nothing, false,
     [](const Places& p) {
       if (unlink(p.table.c_str()) != 0 || mkfifo(p.table.c_str(), 0644) != 0) std::abort();
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue"}, "mnemo.tbl=fifo mnemo.tbl.rescue=new", ""},
    {"LinkToADeviceIsNotWritten",
     [](const Places& p) { return mknod((p.directory + "/node").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, false,
     [](const Places& p) {
       if (unlink(p.table.c_str()) != 0 || symlink("node", p.table.c_str()) != 0) std::abort();
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue"},
     "mnemo.tbl=link mnemo.tbl.rescue=new node=device", ""},
    {"DirectoryInItsPlace", Nothing, false,
     [](const Places& p) {
       if (unlink(p.table.c_str()) != 0 || mkdir(p.table.c_str(), 0755) != 0) std::abort();
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue"}, "mnemo.tbl=dir mnemo.tbl.rescue=new", ""},
    {"RescueNameTakenGivesANewOne", [](const Places& p) { return WriteWholeFile(p.table + ".rescue", "mine"); }, false,
     [](const Places& p) {
       if (unlink(p.table.c_str()) != 0 || mkdir(p.table.c_str(), 0755) != 0) std::abort();
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue.1"},
     "mnemo.tbl=dir mnemo.tbl.rescue=4B mnemo.tbl.rescue.1=new", ""},
    {"ReadOnlyFile", HandDirectoryToNobody, true, [](const Places& p) { chmod(p.table.c_str(), 0444); }, 1,
     "Can't open file ", {"Your changes are in {T}.rescue"},
     "mnemo.tbl=old(444 nobody:nobody same node) mnemo.tbl.rescue=new", ""},
    // Three pages: the old table takes two, a new file finds room for only one, and the old
    // bytes are written over in place, which needs none.
    {"FullDiskWritesInPlace",
     [](const Places& p) {
       return PrivateMounts() && mount("tmpfs", p.directory.c_str(), "tmpfs", 0, "size=12k") == 0 &&
              WriteWholeFile(p.table, OldTable);
     },
     false, NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(644 root:root same node)", ""},
    // A hard link sends the save in place, where the write and then its undo fail.
    {"FailedUndoMayBeDamaged", [](const Places& p) { return link(p.table.c_str(), (p.directory + "/other.tbl").c_str()) == 0; },
     false, [](const Places&) { fileCalls.pwrite = WriteThatBreaksOff; }, 1, "Error writing file ",
     {"The table may be damaged; its old version is in {T}~", "Your changes are in {T}.rescue"},
     "mnemo.tbl=4608B(644 root:root same node) mnemo.tbl.rescue=new mnemo.tbl~=old(644 root:root) other.tbl=4608B", ""},
    // The directory cannot be opened to be flushed: the table holds the new bytes, and the
    // user is told that nothing confirms they survive a crash.
    {"UnreadableDirectoryIsWrittenButUnconfirmed",
     [](const Places& p) { return HandDirectoryToNobody(p) && chmod(p.directory.c_str(), 0300) == 0; }, true,
     NothingBeforeYes, 1, "", {"Written, but the system could not confirm it is on disk: Permission denied"},
     "mnemo.tbl=new(644 nobody:nobody new node)", "", "", "",
     [](const Places& p) { chmod(p.directory.c_str(), 0700); }},
    // The directory's own mount made read-only: the save goes through the handle opened on it.
    {"ReadOnlyMountRescuedInTheTemporaryDirectory",
     [](const Places& p) {
       return PrivateMounts() && mount(p.directory.c_str(), p.directory.c_str(), nullptr, MS_BIND, nullptr) == 0;
     },
     false,
     [](const Places& p) {
       if (mount(nullptr, p.directory.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) std::abort();
     },
     1, "Can't open file ", {"Your changes are in {R}/mnemo.tbl.rescue.*"}, "mnemo.tbl=old(644 root:root same node)",
     "mnemo.tbl.rescue.*=new"},
    {"UnwritableTemporaryDirectoryRescuesInTmp",
     [](const Places& p) { return HandDirectoryToNobody(p) && chmod(p.rescues.c_str(), 0755) == 0; }, true,
     LockTableAndDirectory, 1, "Can't open file ", {"Your changes are in /tmp/mnemo.tbl.rescue.*"},
     "mnemo.tbl=old(444 nobody:nobody same node)", "", "/tmp/mnemo.tbl.rescue.*=new"},
    {"MissingTemporaryDirectoryRescuesInTmp",
     [](const Places& p) { return HandDirectoryToNobody(p) && setenv("TMPDIR", (p.rescues + "/none").c_str(), 1) == 0; },
     true, LockTableAndDirectory, 1, "Can't open file ", {"Your changes are in /tmp/mnemo.tbl.rescue.*"},
     "mnemo.tbl=old(444 nobody:nobody same node)", "", "/tmp/mnemo.tbl.rescue.*=new"},
    {"TemporaryDirectoryAFileRescuesInTmp",
     [](const Places& p) { return HandDirectoryToNobody(p) && setenv("TMPDIR", p.table.c_str(), 1) == 0; }, true,
     LockTableAndDirectory, 1, "Can't open file ", {"Your changes are in /tmp/mnemo.tbl.rescue.*"},
     "mnemo.tbl=old(444 nobody:nobody same node)", "", "/tmp/mnemo.tbl.rescue.*=new"},
    {"FileSizeLimitGivesAnError",
     [](const Places&) {
       const rlimit limit = {4096, 4096};
       std::signal(SIGXFSZ, SIG_IGN);  // as the program does
       return setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     false, NothingBeforeYes, 1, "Error writing file ", {"Your changes could not be written to a rescue file either."},
     "mnemo.tbl=old(644 root:root same node)", ""},
    {"ChangedOnDiskIsKept", Nothing, false, [](const Places& p) { ReplaceTableWith(p, OutsideTable); }, 0, "",
     {"The table was changed since it was read; that version is kept in {T}~"},
     "mnemo.tbl=new(644 root:root new node) mnemo.tbl~=outside(644 root:root)", ""},
    // The same first 4608 bytes as the table read: only the length tells the change.
    {"GrownOnDiskIsKept", Nothing, false, [](const Places& p) { AppendTo(p.table, "more"); }, 0, "",
     {"The table was changed since it was read; that version is kept in {T}~"},
     "mnemo.tbl=new(644 root:root new node) mnemo.tbl~=4612B(644 root:root)", ""},
    {"ShrunkOnDiskIsKept", [](const Places& p) { return WriteWholeFile(p.table, PatternImage(1, 6000)); }, false,
     [](const Places& p) {
       if (truncate(p.table.c_str(), static_cast<off_t>(OldTable.size())) != 0) std::abort();
     },
     0, "", {"The table was changed since it was read; that version is kept in {T}~"},
     "mnemo.tbl=new(644 root:root new node) mnemo.tbl~=old(644 root:root)", ""},
    // An older kept version is never written over: the next numbered name takes this one.
    {"ChangedOnDiskTwiceKeepsBothVersions", [](const Places& p) { return WriteWholeFile(p.table + "~", "older"); },
     false, [](const Places& p) { ReplaceTableWith(p, OutsideTable); }, 0, "",
     {"The table was changed since it was read; that version is kept in {D}/mnemo.tbl.~1~"},
     "mnemo.tbl=new(644 root:root new node) mnemo.tbl.~1~=outside(644 root:root) mnemo.tbl~=5B(644 root:root)", ""},
    {"ChangedOnDiskAlreadyKeptIsNamed", [](const Places& p) { return WriteWholeFile(p.table + "~", OutsideTable); },
     false, [](const Places& p) { ReplaceTableWith(p, OutsideTable); }, 0, "",
     {"The table was changed since it was read; that version is kept in {T}~"},
     "mnemo.tbl=new(644 root:root new node) mnemo.tbl~=outside(644 root:root)", ""},
    {"ChangedOnDiskInAReadOnlyDirectoryIsKeptInTheTemporaryDirectory", HandDirectoryToNobody, true,
     [](const Places& p) {
       if (!WriteWholeFile(p.table, OutsideTable)) std::abort();
       chmod(p.directory.c_str(), 0555);
     },
     0, "", {"The table was changed since it was read; that version is kept in {R}/mnemo.tbl~.*"},
     "mnemo.tbl=new(644 nobody:nobody same node)", "mnemo.tbl~.*=outside(600 nobody:nobody)"},
    // A version that cannot even be read (root's, 0600) cannot be kept either.
    {"ChangedOnDiskAndNotKeptIsLeftAlone",
     [](const Places& p) {
       const std::string other = p.directory + "/roots.tbl";
       return HandDirectoryToNobody(p) && WriteWholeFile(other, OutsideTable) && chmod(other.c_str(), 0600) == 0;
     },
     true,
     [](const Places& p) {
       if (rename((p.directory + "/roots.tbl").c_str(), p.table.c_str()) != 0) std::abort();
     },
     1, "Error writing file ",
     {"The table was changed since it was read, and that version could not be kept; it is left as it is.",
      "Your changes are in {T}.rescue"},
     "mnemo.tbl=unreadable(600 root:root same node) mnemo.tbl.rescue=new", ""},
    // The other user's moves between the load and Y, against root saving in their directory.
    {"SwapToASetUidProgramIsKeptWithoutItsRights", HandDirectoryToNobody, false,
     [](const Places& p) {
       AsTheOtherUser([&] { return SwapTableFor(p, [](const std::string& fresh) {
         return WriteWholeFile(fresh, OutsideTable) && chmod(fresh.c_str(), 04755) == 0;
       }); });
     },
     0, "", {"The table was changed since it was read; that version is kept in {T}~"},
     "mnemo.tbl=new(644 nobody:nobody new node) mnemo.tbl~=outside(644 root:root)", ""},
    {"SwapToALinkToAnotherFileWritesNothing", HandDirectoryToNobody, false,
     [](const Places& p) {
       AsTheOtherUser([&] { return SwapTableFor(p, LinkTo(p.victims + "/victim")); });
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue"}, "mnemo.tbl=link mnemo.tbl.rescue=new", ""},
    {"SwapToALinkToAMissingFileCreatesNothing", HandDirectoryToNobody, false,
     [](const Places& p) {
       AsTheOtherUser([&] { return SwapTableFor(p, LinkTo(p.victims + "/missing")); });
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue"}, "mnemo.tbl=link mnemo.tbl.rescue=new", ""},
    {"SwapToALinkLoopRescuesBesideTheTable", HandDirectoryToNobody, false,
     [](const Places& p) {
       AsTheOtherUser([&] { return SwapTableFor(p, LinkTo("mnemo.tbl")); });
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue"}, "mnemo.tbl=link mnemo.tbl.rescue=new", ""},
    // A second hard link sends the save in place, which must not follow the swapped name.
    {"SwapInTheInPlacePathWritesNothing",
     [](const Places& p) { return HandDirectoryToNobody(p) && link(p.table.c_str(), (p.directory + "/other.tbl").c_str()) == 0; },
     false,
     [](const Places& p) {
       AsTheOtherUser([&] { return SwapTableFor(p, LinkTo(p.victims + "/victim")); });
     },
     1, "Error writing file ", {"The table's name no longer holds the table that was read.", "Your changes are in {T}.rescue"},
     "mnemo.tbl=link mnemo.tbl.rescue=new other.tbl=old", ""},
    // The directory moved away and another put in its place: the save goes to the one read.
    {"DirectoryReplacedSavesIntoTheDirectoryRead", HandDirectoryToNobody, false,
     [](const Places& p) {
       AsTheOtherUser([&] {
         return rename(p.directory.c_str(), (p.directory + ".moved").c_str()) == 0 &&
                mkdir(p.directory.c_str(), 0755) == 0 && symlink((p.victims + "/victim").c_str(), p.table.c_str()) == 0;
       });
     },
     0, "", {}, "mnemo.tbl=link", "", "", "mnemo.tbl=new(644 nobody:nobody new node)"},
    // Made write-only by its owner, who runs the program: it cannot be read back, and is
    // unchanged all the same (its bytes, after the save, are unreadable to that user too).
    {"WriteOnlyTableIsSaved", HandDirectoryToNobody, true, [](const Places& p) { chmod(p.table.c_str(), 0200); }, 0, "",
     {}, "mnemo.tbl=unreadable(200 nobody:nobody new node)", ""},
    {"FileSizeLimitDuringAWriteInPlaceLeavesTheOldTable",
     [](const Places& p) {
       const rlimit limit = {2048, 2048};
       std::signal(SIGXFSZ, SIG_IGN);  // as the program does
       return link(p.table.c_str(), (p.directory + "/other.tbl").c_str()) == 0 && setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     false, NothingBeforeYes, 1, "Error writing file ", {"Your changes could not be written to a rescue file either."},
     "mnemo.tbl=old(644 root:root same node) other.tbl=old", ""},
    // The set-id bits come back after the write, which clears them for anyone but root.
    {"NobodysSetUidTableKeepsItsBits",
     [](const Places& p) { return HandDirectoryToNobody(p) && chmod(p.table.c_str(), 04644) == 0; }, true,
     NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(4644 nobody:nobody new node)", ""},
    {"NobodysSetGidTableKeepsItsBits",
     [](const Places& p) { return HandDirectoryToNobody(p) && chmod(p.table.c_str(), 02674) == 0; }, true,
     NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(2674 nobody:nobody new node)", ""},
    {"NobodysSetIdTableKeepsBothBits",
     [](const Places& p) { return HandDirectoryToNobody(p) && chmod(p.table.c_str(), 06775) == 0; }, true,
     NothingBeforeYes, 0, "", {}, "mnemo.tbl=new(6775 nobody:nobody new node)", ""},
};

// The store changed to image and the answer Y: what the program does at the end.
int SaveAnsweringYes(const std::string& image) {
  SetStoreImage(image);
  Store.tablesModified = true;
  ScriptText("Y");
  return RunUntilExit([] {
    ShutDown();
    EndProgram(0);
  });
}

class FileCaseTest : public ShellTest, public ::testing::WithParamInterface<FileCase> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    rescues = MakeScratchDirectory("rescue");
    ASSERT_NE(rescues, "");
    ASSERT_EQ(chmod(rescues.c_str(), 0777), 0);
    victims = MakeScratchDirectory("victims");
    ASSERT_NE(victims, "");
    ASSERT_EQ(chmod(victims.c_str(), 0755), 0);
    ASSERT_TRUE(WriteWholeFile(victims + "/victim", VictimBytes));
    ASSERT_EQ(stat((victims + "/victim").c_str(), &victim), 0);
  }
  void TearDown() override {
    RemoveScratchDirectory(rescues);
    RemoveScratchDirectory(victims);
    RemoveScratchDirectory(directory + ".moved");
    ShellTest::TearDown();
  }
  // What became of root's directory: empty when it holds its one file as it was.
  std::string VictimsChanged() const {
    struct stat now;
    const std::string path = victims + "/victim";
    if (NamesIn(victims) == "victim" && stat(path.c_str(), &now) == 0 && now.st_ino == victim.st_ino &&
        now.st_mode == victim.st_mode && now.st_uid == victim.st_uid && ReadWholeFile(path) == VictimBytes)
      return "";
    return "root's directory changed: " + NamesIn(victims);
  }
  std::string rescues;
  std::string victims;
  struct stat victim = {};
};



TEST_P(FileCaseTest, SavesOrKeepsTheSession) {
  const FileCase& shape = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "the cases need root for other users and mounts";
  const Places places = {directory, TablePath(), rescues, victims};
  WriteTable(OldTable);
  ASSERT_EQ(chmod(TablePath().c_str(), 0644), 0);
  const std::string report = InChild([&] {
    setenv("TMPDIR", places.rescues.c_str(), 1);
    if (!shape.prepare(places)) return std::string("skip: ") + std::strerror(errno);
    if (shape.asNobody && !BecomeNobody()) return std::string("skip: no user nobody");
    FindProgramDirectory();
    if (RunUntilExit(LoadTableFile) != -1) return "load failed: " + ScreenRowText(1);
    shape.beforeYes(places);
    // The node the save finds: written in place, or replaced by a new one.
    struct stat loaded;
    stat(places.table.c_str(), &loaded);
    const int code = SaveAnsweringYes(NewTable);
    if (shape.afterSave != nullptr) shape.afterSave(places);
    // Looked at here: a private mount is gone once the child ends.
    const std::string moved = places.directory + ".moved";
    return std::to_string(code) + "\n" + RowsFromTheQuestion() + "\n" + Describe(places.directory, loaded.st_ino, false) +
           "\n" + Describe(places.rescues, 0, true) + "\n" +
           (std::filesystem::exists(moved) ? Describe(moved, loaded.st_ino, false) : "") + "\n" +
           TakeFilesNamedInTmp(RawRowsFromTheQuestion());
  });
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << "not allowed here: " << report.substr(6);
  std::vector<std::string> lines = {Question + shape.message + (std::string(shape.message).empty() ? "" : TablePath())};
  for (const char* note : shape.notes) lines.push_back(Expand(note, places));
  const std::string expected = std::to_string(shape.exitCode) + "\n" + LaidOut(lines) + "\n" +
                               Expand(shape.files, places) + "\n" + Expand(shape.rescues, places) + "\n" +
                               Expand(shape.moved, places) + "\n" + shape.elsewhere;
  EXPECT_EQ(report, expected);
  EXPECT_EQ(VictimsChanged(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, FileCaseTest, ::testing::ValuesIn(FileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

using TableSaveTest = ShellTest;

// A failed save's rescue file is for the user alone, whatever the umask would let through.
class RescueModeTest : public ShellTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(RescueModeTest, RescueFileIsPrivate) {
  WriteAndLoadTable(OldTable);
  ASSERT_EQ(unlink(TablePath().c_str()), 0);
  ASSERT_EQ(mkdir(TablePath().c_str(), 0755), 0);
  const mode_t mask = umask(GetParam());
  const int code = SaveAnsweringYes(NewTable);
  umask(mask);
  EXPECT_EQ(code, 1);
  const std::string rescue = TablePath() + ".rescue";
  struct stat status;
  ASSERT_EQ(stat(rescue.c_str(), &status), 0) << NamesIn(directory);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadWholeFile(rescue), NewTable);
}

INSTANTIATE_TEST_SUITE_P(Umasks, RescueModeTest, ::testing::Values(0000, 0002, 0022),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Umask%03o", static_cast<unsigned>(info.param));
                           return std::string(name);
                         });

TEST_F(TableSaveTest, YesReplacesTheWholeFileAtItsSize) {
  WriteAndLoadTable(PatternImage(1, 6000));
  EXPECT_EQ(SaveAnsweringYes(NewTable), 0);
  EXPECT_EQ(ReadWholeFile(TablePath()), NewTable);
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

TEST_F(TableSaveTest, FileRemovedDuringTheRunIsCreatedAgain) {
  WriteAndLoadTable(OldTable);
  ASSERT_EQ(unlink(TablePath().c_str()), 0);
  EXPECT_EQ(SaveAnsweringYes(NewTable), 0);
  EXPECT_EQ(ReadWholeFile(TablePath()), NewTable);
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

// Directories deeper than the system takes in one path are opened a step at a time.
TEST_F(TableSaveTest, ProgramDirectoryLongerThanAPathLoadsAndSaves) {
  // The system refuses such paths whole, so they are made a step at a time.
  const int top = open(directory.c_str(), O_PATH | O_DIRECTORY);
  int current = dup(top);
  for (int step = 0; step < 25; ++step) {
    mkdirat(current, std::string(200, 'd').c_str(), 0755);
    const int next = openat(current, std::string(200, 'd').c_str(), O_PATH | O_DIRECTORY);
    close(current);
    current = next;
  }
  ASSERT_GE(current, 0);
  const int table = openat(current, "mnemo.tbl", O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(write(table, OldTable.data(), OldTable.size()), static_cast<ssize_t>(OldTable.size()));
  close(table);
  std::string longDirectory = directory;
  for (int step = 0; step < 25; ++step) longDirectory += "/" + std::string(200, 'd');
  SetTestExecutablePath(longDirectory + "/mnemo");
  FindProgramDirectory();
  ASSERT_EQ(RunUntilExit(LoadTableFile), -1) << PlainOutput();
  EXPECT_EQ(StoreImage(), OldTable);
  EXPECT_EQ(SaveAnsweringYes(NewTable), 0) << ScreenRowText(25);
  char bytes[4608];
  const int saved = openat(current, "mnemo.tbl", O_RDONLY);
  EXPECT_EQ(read(saved, bytes, sizeof bytes), 4608);
  EXPECT_EQ(std::string(bytes, sizeof bytes), NewTable);
  close(saved);
  close(current);
  close(top);
}

class PermissionBitsTest : public TableSaveTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(PermissionBitsTest, ReplacementKeepsTheOldBits) {
  WriteAndLoadTable(OldTable);
  ASSERT_EQ(chmod(TablePath().c_str(), GetParam()), 0);
  EXPECT_EQ(SaveAnsweringYes(NewTable), 0);
  struct stat status;
  ASSERT_EQ(stat(TablePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, GetParam());
  EXPECT_EQ(ReadWholeFile(TablePath()), NewTable);
}

INSTANTIATE_TEST_SUITE_P(Modes, PermissionBitsTest, ::testing::Values(0600, 0640, 0604, 0664, 0660, 0755));

struct LinkCase {
  const char* name;
  const char* linkText;   // what mnemo.tbl points at
  const char* otherLink;  // a second link on the way, or empty
  const char* otherText;
  const char* target;  // the real file, relative to the directory
};

class SymbolicLinkTest : public TableSaveTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLinkTest, LinkStaysAndItsTargetIsReplaced) {
  const LinkCase& shape = GetParam();
  ASSERT_EQ(mkdir((directory + "/real").c_str(), 0755), 0);
  const std::string target = directory + "/" + shape.target;
  ASSERT_TRUE(WriteWholeFile(target, OldTable));
  const std::string linkText = shape.linkText[0] == '@' ? target : shape.linkText;
  ASSERT_EQ(symlink(linkText.c_str(), TablePath().c_str()), 0);
  if (shape.otherLink[0] != '\0') {
    ASSERT_EQ(symlink(shape.otherText, (directory + "/" + shape.otherLink).c_str()), 0);
  }
  FindProgramDirectory();
  ASSERT_EQ(RunUntilExit(LoadTableFile), -1);
  ASSERT_EQ(StoreImage(), OldTable);

  EXPECT_EQ(SaveAnsweringYes(NewTable), 0);
  struct stat status;
  ASSERT_EQ(lstat(TablePath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  char text[4096];
  const ssize_t length = readlink(TablePath().c_str(), text, sizeof text);
  EXPECT_EQ(std::string(text, length > 0 ? length : 0), linkText);
  EXPECT_EQ(ReadWholeFile(target), NewTable);
  EXPECT_EQ(ReadWholeFile(TablePath()), NewTable);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SymbolicLinkTest,
    ::testing::Values(LinkCase{"Relative", "real/table.bin", "", "", "real/table.bin"},
                      LinkCase{"Absolute", "@", "", "", "real/table.bin"},
                      LinkCase{"Chain", "hop", "hop", "real/table.bin", "real/table.bin"},
                      LinkCase{"ChainAcrossDirectories", "real/hop", "real/hop", "table.bin", "real/table.bin"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// The changed version of a linked table is kept beside the file it points to, named after it.
TEST_F(TableSaveTest, ChangedTableBehindALinkIsKeptBesideItsTarget) {
  ASSERT_EQ(mkdir((directory + "/real").c_str(), 0755), 0);
  const std::string target = directory + "/real/real.tbl";
  ASSERT_TRUE(WriteWholeFile(target, OldTable));
  ASSERT_EQ(symlink("real/real.tbl", TablePath().c_str()), 0);
  FindProgramDirectory();
  ASSERT_EQ(RunUntilExit(LoadTableFile), -1);
  ASSERT_TRUE(WriteWholeFile(target, OutsideTable));
  EXPECT_EQ(SaveAnsweringYes(NewTable), 0);
  EXPECT_EQ(RowsFromTheQuestion(),
            LaidOut({Question, "The table was changed since it was read; that version is kept in " + target + "~"}));
  EXPECT_EQ(ReadWholeFile(target), NewTable);
  EXPECT_EQ(ReadWholeFile(target + "~"), OutsideTable);
  EXPECT_EQ(NamesIn(directory + "/real"), "real.tbl real.tbl~");
}

}  // namespace

namespace {

// One editor of several on the same table: it loads, then saves its own image on its turn.
struct Editor {
  pid_t id = -1;
  int turn = -1;    // the parent writes a byte when it is this one's turn
  int report = -1;  // "loaded", then what the save showed
};

std::string ReadReport(int from) {
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = read(from, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

Editor StartEditor(const std::string& image) {
  int turn[2], report[2];
  if (pipe(turn) != 0 || pipe(report) != 0) std::abort();
  Editor editor = {fork(), turn[1], report[0]};
  if (editor.id == 0) {
    close(turn[1]);
    close(report[0]);
    const bool loaded = RunUntilExit(LoadTableFile) == -1;
    if (write(report[1], loaded ? "L" : "F", 1) != 1) _exit(2);
    char go;
    if (read(turn[0], &go, 1) != 1) _exit(2);
    const int code = SaveAnsweringYes(image);
    const std::string text = std::to_string(code) + "|" + RowsFromTheQuestion();
    if (write(report[1], text.data(), text.size()) < 0) _exit(2);
    _exit(0);
  }
  close(turn[0]);
  close(report[1]);
  char loaded = 0;
  if (read(editor.report, &loaded, 1) != 1 || loaded != 'L') std::abort();
  return editor;
}

// Each saves after the one before: every session's table ends up in a file.
TEST_F(TableSaveTest, ThreeSavesInTurnKeepBothEarlierVersions) {
  WriteTable(OldTable);
  FindProgramDirectory();
  std::vector<Editor> editors;
  for (int seed = 10; seed < 13; ++seed) editors.push_back(StartEditor(PatternImage(seed)));
  std::vector<std::string> shown;
  for (Editor& editor : editors) {
    ASSERT_EQ(write(editor.turn, "g", 1), 1);
    close(editor.turn);
    shown.push_back(ReadReport(editor.report));
    close(editor.report);
    waitpid(editor.id, nullptr, 0);
  }
  const std::string kept = "The table was changed since it was read; that version is kept in ";
  EXPECT_EQ(shown, (std::vector<std::string>{"0|" + LaidOut({Question}), "0|" + LaidOut({Question, kept + TablePath() + "~"}),
                                             "0|" + LaidOut({Question, kept + directory + "/mnemo.tbl.~1~"})}));
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(12));
  EXPECT_EQ(ReadWholeFile(TablePath() + "~"), PatternImage(10));
  EXPECT_EQ(ReadWholeFile(directory + "/mnemo.tbl.~1~"), PatternImage(11));
  EXPECT_EQ(NamesIn(directory), "mnemo.tbl mnemo.tbl.~1~ mnemo.tbl~");
}

}  // namespace
