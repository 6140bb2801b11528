#pragma once
// A fresh directory of a test's own under /tmp, and its removal whatever a test left there.
#include <string>

// "/tmp/mnemo-PURPOSE-XXXXXX" made with mode 0700; empty when it could not be made.
std::string MakeScratchDirectory(const std::string& purpose);
// Removes the directory and all below it, also where a test made it read-only.
void RemoveScratchDirectory(const std::string& path);
