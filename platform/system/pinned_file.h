#pragma once
// A file pinned from the moment it is read until it is written. Its path is resolved once
// (a chain of symbolic links followed to its end); from then on the directory that holds
// the file is kept open and every step goes through that handle, never following a link at
// the file's name, so that no one who can write the directory can steer a save elsewhere by
// swapping names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/files.h"

// What a file is and how it stood when it was looked at.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t node = 0;
  long long size = 0;
  int64_t modified = 0;  // nanoseconds
  int64_t changed = 0;   // nanoseconds (the inode's change time)
  unsigned mode = 0;     // the permission bits, set-id and sticky included
  unsigned owner = 0;
  unsigned group = 0;
  uint64_t links = 0;
};

// The same file (device and node).
bool SameFile(const FileIdentity& one, const FileIdentity& other);
// The same file, neither written nor changed in its inode since.
bool UnchangedFile(const FileIdentity& then, const FileIdentity& now);

struct PinnedFile {
  int directory = -1;     // a handle on the directory holding the file
  int file = -1;          // the file as pinned, open for reading; -1: none was there
  std::string name;       // the file's name in that directory
  std::string path;       // the absolute path the links ended at, as messages name the file
  FileIdentity identity;  // of file, when there is one
  int64_t pinnedAt = 0;   // when the file was pinned: the realtime clock as file times take it, in nanoseconds
};

// Resolves path once and pins the file it ends at: a regular file that may be read and
// written (Open step, the reason). Only links of the caller's own or root's are followed
// (OthersLinkError). With mayBeMissing a missing file is pinned as none
// (file -1), though never at the end of a link (DanglingLinkError).
FileResult PinFile(const std::string& path, PinnedFile& pin, bool mayBeMissing);
// Only the directory that is to hold path's last component, reached as PinFile reaches it;
// the last component itself is not looked at (file -1).
FileResult PinPlace(const std::string& path, PinnedFile& pin);
void ReleasePin(PinnedFile& pin);
// A path to the pinned file for a program run from here, through the directory's handle:
// "/proc/self/fd/N/NAME", with N a copy of the handle that the program inherits, so that it
// finds the very directory that was looked at, whatever is renamed meanwhile. pin.path
// (handed -1) where the system shows no handles so.
struct ChildPath {
  std::string path;
  int handed = -1;  // the copy, closed by ReleaseChildPath once the program has ended
};
ChildPath PathForChild(const PinnedFile& pin);
void ReleaseChildPath(ChildPath& path);
// The file at path opened to be read, its path resolved as PinFile resolves it, at the name
// and on the way: a regular file, or unless options.regularOnly also a pipe, a terminal or a
// character device, given by name or as the system's handle (/dev/stdin, /dev/fd/N). The
// handle, or -1 and the failure (Open step).
int OpenFileToRead(const std::string& path, const ReadOptions& options, FileResult& failure);
// The pinned file itself opened again with flags (O_WRONLY, ...), never by its name; -1 with
// errno set when the system cannot, NameTakenError only when it opened another file.
int ReopenPinnedFile(int file, int flags);

// The pinned file's bytes from its start, up to limit.
FileResult ReadPinnedFile(const PinnedFile& pin, std::string& bytes, std::size_t limit);

enum class NameHolds : uint8_t { Nothing, PinnedFile, OtherFile, NoRegularFile, Unknown };
// What the pinned name holds now (never following a link); now gets a regular file's identity.
NameHolds LookAtPinnedName(const PinnedFile& pin, FileIdentity& now);
// The bytes of the regular file that now holds the pinned name (not the pinned one), up to limit.
FileResult ReadFileAtPinnedName(const PinnedFile& pin, std::string& bytes, std::size_t limit);

// A new file beside the pinned one (the name must be free, EEXIST), of exactly these
// permission bits, written and flushed; removed again when it could not be written whole.
FileResult CreateBesidePinned(const PinnedFile& pin, const std::string& name, std::string_view bytes,
                              unsigned mode);
// A regular file beside the pinned one, up to limit bytes; a link is not followed.
FileResult ReadBesidePinned(const PinnedFile& pin, const std::string& name, std::string& bytes, std::size_t limit);
// Where a file of that name beside the pinned one is: in the pinned directory, wherever it
// now stands.
std::string PathBesidePinned(const PinnedFile& pin, const std::string& name);

// Saves bytes as the pinned file's contents (file_replace.cpp). Where the name still holds
// the pinned file: a new file with its owner, group, bits and extended attributes, renamed
// over it; where the directory takes no new file, the new one cannot be made the same, or
// there is no room for it, one write in place that is undone when it fails (Damaged when
// even that fails). Any other failure fails the save (Write step), the file as it was.
// Where the name holds another regular file, or none, the new file is made what the pinned
// file was, and never written in place. Where it holds a link or anything but a regular
// file, nothing is written (Write step, NameTakenError). The new bytes in place but the
// directory's flush failed: Unconfirmed. Temporary files that a killed save of this name
// left before the pin are removed first (temporary_file.h).
FileResult ReplacePinnedContents(const PinnedFile& pin, std::string_view bytes);
// The same for the file at path, pinned for the call; a missing file is made.
FileResult ReplaceFileContents(const std::string& path, std::string_view bytes);
