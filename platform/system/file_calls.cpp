#include "platform/system/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

constexpr FileCalls SystemFileCalls = {
    .openat = [](int directory, const char* name, int flags, mode_t mode) { return ::openat(directory, name, flags, mode); },
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .pwrite = ::pwrite,
    .ftruncate = ::ftruncate,
    .fsync = ::fsync,
    .close = ::close,
    .fstat = ::fstat,
    .fchown = ::fchown,
    .fchmod = ::fchmod,
    .fsetxattr = ::fsetxattr,
    .renameat = ::renameat,
};

constinit FileCalls fileCalls = SystemFileCalls;
