#pragma once
// Files and directories as tests lay them out and look at them afterwards.
#include <set>
#include <string>

// The whole file, or "<missing>" when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The file holds exactly bytes afterwards, made with the process's umask if new.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// Every name in a directory but "." and ".."; none when it cannot be read.
std::set<std::string> NamesInDirectory(const std::string& directory);
