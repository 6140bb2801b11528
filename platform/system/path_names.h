#pragma once
// The parts of a path, as text: nothing on disk is looked at.
#include <string>

// The directory part of a path, ending in '/', or empty; and the part after it.
std::string DirectoryOfPath(const std::string& path);
std::string BaseNameOfPath(const std::string& path);
