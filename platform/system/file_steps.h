#pragma once
// Between the file services' own files: directories opened by path of any length, and the
// small steps that every writer takes.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/file_result.h"

// A handle on a directory (O_PATH) for the *at calls, or -1 with errno set. An empty
// directory is the working directory. A path longer than the system takes whole is opened
// a component at a time.
int OpenDirectory(const std::string& directory);
// The directory holding path's last component, and that component in name.
int OpenParentDirectory(const std::string& path, std::string& name);

FileResult FailedAt(FileStep step, int error);
// A link's text, whatever its length; false with errno set.
bool ReadLinkAt(int directory, const std::string& name, std::string& text);
// Writes every byte from offset 0 on; false with errno set when the system takes fewer.
// This and FlushDirectory are async-signal-safe: the signal-safe file writes with them.
bool WriteWhole(int descriptor, std::string_view bytes);
// A directory's entries reach the disk, so that a rename or a new name in it survives a
// crash: 0, or the error of the open or the flush that failed. A file system that cannot
// flush a directory (EINVAL) has nothing to flush.
int FlushDirectory(int directory);
// The error for a name that is taken where a new file was to be: EISDIR when a directory
// holds it (told as one, not as a file that exists), else EEXIST.
int TakenNameError(int directory, const std::string& name);
// Creates name in directory (it must not exist), writes and flushes the bytes, and removes
// it again when that fails. Its directory is flushed too, as far as it can be. The permission bits are mode under the umask, or with exactMode
// exactly mode, given once the bytes are written (a write would clear set-id bits).
FileResult CreateFileAt(int directory, const std::string& name, std::string_view bytes, unsigned mode,
                        bool exactMode = false);
// Six characters that make a name unique enough to be tried with O_EXCL.
std::string UniqueSuffix();
