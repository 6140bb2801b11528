#pragma once
// A directory of the program's own, for files that exist only while a command runs: made
// private (0700), filled with links, and removed with whatever is in it.
#include <string>

#include "platform/system/files.h"

// A new directory in parent named prefix and six random characters; its path in created.
FileResult MakePrivateDirectory(const std::string& parent, const std::string& prefix, std::string& created);
// A second name for a file (a hard link), or, where the system cannot link (another file
// system, links not allowed), a copy of it with the same permission bits.
FileResult LinkOrCopyFile(const std::string& from, const std::string& to);
// A symbolic link at linkPath whose text is target.
FileResult MakeSymbolicLink(const std::string& target, const std::string& linkPath);
// Removes the directory and the entries in it (not below: it holds no directories).
FileResult RemovePrivateDirectory(const std::string& directory);
// A regular file that this process may run.
bool IsRunnableFile(const std::string& path);
