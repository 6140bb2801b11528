/*
 * Makes and removes temporary directories; an empty path means none was made.
 */
#include "tests/support/scratch_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

std::string MakeScratchDirectory(const std::string& purpose) {
  std::string name = "/tmp/mnemo-" + purpose + "-XXXXXX";
  return mkdtemp(name.data()) != nullptr ? name : std::string();
}

void RemoveScratchDirectory(const std::string& path) {
  if (path.empty()) return;
  std::error_code ignored;
  // Removing entries needs write permission on their directory, so the owner's bits return first.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}
