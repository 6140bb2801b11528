#pragma once
// What became of a file service's call: the step that failed and the system's error number,
// or one of the program's own.
#include <cstdint>
#include <string>

enum class FileStep : uint8_t {
  None,   // done
  Open,   // the file could not be opened, created or found fit for the call
  Read,   // reading failed
  Write,  // the new contents did not reach the disk (a replaced file is as it was)
  Damaged,  // a write in place failed and the old bytes could not all be put back
  Unconfirmed,  // the new contents are in place, but the directory's flush failed: a crash
                // may yet bring back the old file
};

// An error number of our own: the path names something other than a regular file (a FIFO,
// a device, a socket). A directory gives EISDIR.
constexpr int NotRegularFileError = -1;
// The end of a chain of symbolic links is missing: nothing is written through it.
constexpr int DanglingLinkError = -2;
// The name no longer holds the file that was read (a link or another kind of node took it).
constexpr int NameTakenError = -3;
// A symbolic link of another user (neither the caller nor root) is not followed to a file
// to be written: whoever can write its directory could point it anywhere.
constexpr int OthersLinkError = -4;

struct FileResult {
  FileStep failedStep = FileStep::None;
  int error = 0;  // errno, NotRegularFileError, or 0 when the system reported none
  bool Ok() const { return failedStep == FileStep::None; }
};

// The system's words for an error number ("No such file or directory").
std::string FileErrorText(int error);
