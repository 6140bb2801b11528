#pragma once
// File services by path. Every call says what became of it: the step that failed and the
// system's error number. Paths of any length work: one too long for the system to take
// whole is opened a directory at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/file_result.h"
#include "platform/system/path_names.h"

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
// Whether standard input and output both are a terminal.
bool StandardStreamsAreTerminal();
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
