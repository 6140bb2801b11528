#pragma once
// File services under the I/O status rule: every failing call leaves a status pending and
// a successful one leaves it as it was. Block transfers that move fewer bytes than asked
// for fail.
#include <cstddef>
#include <string>

struct FileHandle {
  int descriptor = -1;
  std::string path;           // the file as named
  std::string targetPath;     // a replacement's final place (a symbolic link resolved)
  std::string temporaryPath;  // a replacement's temporary file until it is committed
};

// The running program's own path as the installed backend reports it, empty when it
// cannot be found.
std::string ExecutablePath();
// The process's own executable as the system records it (/proc/self/exe), for a backend
// that runs the real program.
std::string ProcessExecutablePath();

// Opens an existing file for reading and writing.
bool OpenExistingFile(const std::string& path, FileHandle& file);
bool ReadFileBlock(FileHandle& file, void* buffer, std::size_t count);
void CloseFile(FileHandle& file);

// Replacing a file atomically: a temporary file in the same directory, with the old file's
// permission bits, that commit flushes to disk and renames over the file (a symbolic link
// is followed, so it stays a link), then flushes the directory. Abandoning removes it.
bool CreateReplacementFile(const std::string& path, FileHandle& file);
bool WriteFileBlock(FileHandle& file, const void* buffer, std::size_t count);
bool CommitReplacementFile(FileHandle& file);
void AbandonReplacementFile(FileHandle& file);
