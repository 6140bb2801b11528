#pragma once
// The parts of a path, as text, and the directories a path names made, as mkdir -p does.
#include <string>
#include <vector>

// The directory part of a path, ending in '/', or empty; and the part after it.
std::string DirectoryOfPath(const std::string& path);
std::string BaseNameOfPath(const std::string& path);
// The components of a path in order, without empty ones or "." ("a//./b/" is a, b); ".."
// stays, as only the disk can tell where it leads.
std::vector<std::string> PathComponents(const std::string& path);

// Every missing directory of the path made (mode 0777 less the umask); 0, or the error
// number of the step that failed.
int MakeDirectoryPath(const std::string& path);
