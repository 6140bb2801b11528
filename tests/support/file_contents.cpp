/*
 * Moves whole files as raw bytes through streams and lists directories through dirent, with
 * failures told in the return value.
 */
#include "tests/support/file_contents.h"

#include <dirent.h>

#include <fstream>
#include <iterator>

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings a late write error into the result, which the destructor would drop.
  return static_cast<bool>(file.flush());
}

std::set<std::string> NamesInDirectory(const std::string& directory) {
  std::set<std::string> names;
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) return names;
  while (const dirent* entry = readdir(handle)) {
    const std::string name = entry->d_name;
    // The set sorts the names, so readdir's order does not matter.
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(handle);
  return names;
}
