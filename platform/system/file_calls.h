#pragma once
// The system calls that write a file, called through one table, so that a test can make any
// of them fail at any step (a full disk, an I/O error, a close that reports a late error)
// without the disk doing so. The program never changes the table.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

struct FileCalls {
  int (*openat)(int directory, const char* name, int flags, mode_t mode);
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*pwrite)(int file, const void* bytes, std::size_t count, off_t offset);
  int (*ftruncate)(int file, off_t length);
  int (*fsync)(int file);
  int (*close)(int file);
  int (*fstat)(int file, struct stat* status);
  int (*fchown)(int file, uid_t owner, gid_t group);
  int (*fchmod)(int file, mode_t mode);
  int (*fsetxattr)(int file, const char* name, const void* value, std::size_t size, int flags);
  int (*renameat)(int fromDirectory, const char* from, int toDirectory, const char* to);
};

// The system's own calls, as the program makes them.
extern const FileCalls SystemFileCalls;
// The table in use; reading it is async-signal-safe, as the signal-safe file writes through it.
extern FileCalls fileCalls;
