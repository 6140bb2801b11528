#pragma once
// Reading a file that must be the name itself: a symbolic link there is refused (ELOOP)
// rather than followed, as for a file in a work tree that someone else may own.
#include <string>

#include "platform/system/files.h"

// The regular file's bytes, up to the limit; a missing file is the Open step with ENOENT.
FileResult ReadUnlinkedFile(const std::string& path, std::string& bytes, std::size_t limit);
