/*
 * Splits paths purely as text, and makes missing directories from the top down.
 */
#include "platform/system/path_names.h"

#include <errno.h>
#include <sys/stat.h>

std::string DirectoryOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> PathComponents(const std::string& path) {
  std::vector<std::string> components;
  // At the last component end is the path's size, so start passes it and the loop ends.
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start && path.compare(start, end - start, ".") != 0) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

int MakeDirectoryPath(const std::string& path) {
  // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b".
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    if (end == std::string::npos) break;
  }
  // EEXIST was passed over above even where a file holds the name, so the end is checked here.
  struct stat facts;
  if (stat(path.c_str(), &facts) != 0) return errno;
  return S_ISDIR(facts.st_mode) ? 0 : ENOTDIR;
}
