#pragma once
// The parts of a path, as text: nothing on disk is looked at.
#include <string>
#include <vector>

// The directory part of a path, ending in '/', or empty; and the part after it.
std::string DirectoryOfPath(const std::string& path);
std::string BaseNameOfPath(const std::string& path);
// The components of a path in order, without empty ones or "." ("a//./b/" is a, b); ".."
// stays, as only the disk can tell where it leads.
std::vector<std::string> PathComponents(const std::string& path);
