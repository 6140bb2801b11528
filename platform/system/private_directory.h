#pragma once
// A directory of the program's own, for files that exist only while a command runs: made
// private (0700) in a place no one else can change, then used only through its handle,
// filled with links and removed with whatever is in it.
#include <cstdint>
#include <string>

#include "platform/system/files.h"

// Why a place cannot hold a private directory.
enum class PlaceFault : uint8_t {
  None,
  CannotOpen,        // error tells why
  SymbolicLink,      // the place's name is a link, or one on the way is another user's
  NotADirectory,
  OtherOwner,        // owned by neither this user nor root
  OthersMayWrite,    // writable by group or others, and not sticky
  CannotCreate,      // the directory could not be made in it; error tells why
};

struct PlaceResult {
  PlaceFault fault = PlaceFault::None;
  int error = 0;
  std::string where;  // the directory on the way to the place that is at fault; empty: the place
  bool Ok() const { return fault == PlaceFault::None; }
};

struct PrivateDirectory {
  int place = -1;     // the handle of the directory it was made in
  int handle = -1;    // its own
  std::string name;   // its name in the place
  std::string path;   // place and name, for the messages and the programs run from it
  unsigned long long device = 0;
  unsigned long long inode = 0;
};

// A new directory in place named prefix and six random characters, once the place is
// found fit: a directory (not a link to one) owned by this user or root, that no one else
// may write unless its sticky bit is set, and so is every directory from the root down to
// it (a link on the way is followed only when it is this user's or root's).
PlaceResult MakePrivateDirectory(const std::string& place, const std::string& prefix, PrivateDirectory& made);
// A second name in the directory for a file (a hard link), or, where the system cannot
// link (another file system, links not allowed), a copy of it with its permission bits
// less the set-id ones.
FileResult LinkOrCopyInto(const PrivateDirectory& directory, const std::string& from, const std::string& name);
// A symbolic link in the directory whose text is target.
FileResult MakeSymbolicLinkIn(const PrivateDirectory& directory, const std::string& target, const std::string& name);
// The regular file of that name in the directory opened to be run (close-on-exec), or -1
// with errno set.
int OpenProgramIn(const PrivateDirectory& directory, const std::string& name);
// Removes every entry of the directory through its handle, then the directory itself by
// its name in the place only while that name still holds the same directory, and closes
// both handles.
void RemovePrivateDirectory(PrivateDirectory& directory);
// A regular file that this process may run.
bool IsRunnableFile(const std::string& path);
