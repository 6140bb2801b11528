#pragma once
// File services by path. Every call says what became of it: the step that failed and the
// system's error number. Paths of any length work: one too long for the system to take
// whole is opened a directory at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class FileStep : uint8_t {
  None,   // done
  Open,   // the file could not be opened, created or found fit for the call
  Read,   // reading failed
  Write,  // the new contents did not reach the disk (a replaced file is as it was)
  Damaged,  // a write in place failed and the old bytes could not all be put back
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

struct ReadOptions {
  // Anything but a regular file fails at once, without blocking or a read (Open step).
  bool regularOnly = true;
  // Opened for reading and writing, so a file that may not be written fails to open.
  bool mustBeWritable = false;
  // At most this many bytes are read.
  std::size_t limit = SIZE_MAX;
};

struct FileFacts {
  long long size = 0;  // the whole file's; for what is not a regular file, the bytes read
  unsigned mode = 0;   // the permission bits
};

// The file's bytes, up to the limit.
FileResult ReadFileContents(const std::string& path, std::string& bytes, ReadOptions options,
                            FileFacts* facts = nullptr);
// Standard input up to the limit; facts as for a file.
FileResult ReadStandardInput(std::string& bytes, std::size_t limit = SIZE_MAX, FileFacts* facts = nullptr);

// Creates a file that must not exist yet (EEXIST), with the permission bits under the
// umask, writes and flushes it; a file that could not be written whole is removed.
FileResult CreateFileContents(const std::string& path, std::string_view bytes, unsigned mode);
// The same, atomically: the whole file appears at path at once, or nothing does.
FileResult CreateFileAtomically(const std::string& path, std::string_view bytes, unsigned mode);
// A new file of a unique name in directory starting with prefix, mode 0600, written and
// flushed; its path goes to createdPath. Removed when it could not be written whole.
FileResult CreateTemporaryFile(const std::string& directory, const std::string& prefix,
                               std::string_view bytes, std::string& createdPath);

// The path a chain of symbolic links ends at (the path itself when it is no link); a
// missing end is no failure.
FileResult ResolveSymbolicLinks(const std::string& path, std::string& target);
// The directory part of a path, ending in '/', or empty; and the part after it.
std::string DirectoryOfPath(const std::string& path);
std::string BaseNameOfPath(const std::string& path);

// $TMPDIR, or /tmp where it is unset or empty.
std::string TemporaryDirectory();
// The working directory, empty when the system cannot tell it.
std::string CurrentDirectory();
// The path made absolute with the working directory (as it is when that is unknown).
std::string AbsolutePath(const std::string& path);

// The running program's own path as the installed backend reports it, empty when it
// cannot be found.
std::string ExecutablePath();
// The process's own executable: as the system records it (/proc/self/exe), else the path
// it was started by when that names a directory (made absolute), else empty.
std::string ProcessExecutablePath();
