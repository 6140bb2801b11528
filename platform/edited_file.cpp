/*
 * Hands the backend the file's absolute path, symbolic links followed, or the given path made
 * absolute if resolving fails.
 */
#include "platform/edited_file.h"

#include "platform/backend.h"
#include "platform/files.h"

namespace {

std::string FullPath(const std::string& path) {
  std::string target;
  if (!ResolveSymbolicLinks(path, target).Ok()) target = path;
  return AbsolutePath(target);
}

}  // namespace

void ShowEditedFile(const std::string& path) { Backend().showEditedFile(FullPath(path)); }
