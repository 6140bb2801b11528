#pragma once
// A new file that a signal handler may write. Its places, each a directory handle and the
// name to create there, are prepared beforehand, so that the writing itself makes only
// async-signal-safe calls: no allocation, no stdio, nothing that takes a lock.
#include <cstddef>
#include <string>
#include <string_view>

// The names tried in a place where the first is taken: NAME.1 to NAME.99 (beside a file,
// as a person would number copies), or NAME and six random letters (a shared directory,
// where a name must not be guessed).
enum class FurtherNames : unsigned char { Numbered, Unique };

struct SignalSafePlace {
  int directory = -1;
  unsigned long long device = 0;  // the directory's identity, so that no place is added twice
  unsigned long long inode = 0;
  FurtherNames further = FurtherNames::Numbered;
  char name[264] = {};  // NUL-terminated; a unique name's letters are added after it
};

constexpr int SignalSafePlaceCapacity = 4;

struct SignalSafeFile {
  SignalSafePlace places[SignalSafePlaceCapacity];
  int count = 0;
  unsigned long long noise = 0;  // drawn when the first place is added; makes the unique names
  char createdName[272] = {};    // the name the last write created, in places[createdPlace]
  int createdPlace = -1;
};

// Adds the directory behind a handle (duplicated: the caller keeps its own) or a path as
// the next place to try. False when it is no directory that can be opened, was already added
// with the same naming, or the name does not fit; the file is then as it was.
bool AddSignalSafePlace(SignalSafeFile& file, int directory, std::string_view name, FurtherNames further);
bool AddSignalSafePlace(SignalSafeFile& file, const std::string& directoryPath, std::string_view name,
                        FurtherNames further);
// Closes the handles: no place is left.
void ClearSignalSafeFile(SignalSafeFile& file);

// Creates a new file of mode 0600 (less the umask) in the first place that takes one, never
// over an existing name nor through a link (O_EXCL, O_NOFOLLOW), and writes and flushes
// the bytes; a file that could not be written whole is removed and the next place tried.
// The index of the place written (its name in createdName), or -1. Async-signal-safe.
int WriteSignalSafeFile(SignalSafeFile& file, const void* bytes, std::size_t count);
