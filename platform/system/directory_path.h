#pragma once
// Making the directories a file is to go into, as mkdir -p does.
#include <string>

// Every missing directory of the path made (mode 0777 less the umask); 0, or the error
// number of the step that failed.
int MakeDirectoryPath(const std::string& path);
