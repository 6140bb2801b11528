/*
 * Cuts a path after its last slash, so that both parts joined give it back: "a/b" splits into "a/"
 * and "b", and "a/" leaves an empty name.
 */
#include "platform/system/path_names.h"

std::string DirectoryOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
