/*
 * Hands the display the edited file's absolute path, with symbolic links followed first where they
 * can be resolved.
 */
#include "platform/system/edited_file.h"

#include "platform/system/files.h"
#include "platform/system/host.h"

namespace {

std::string FullPath(const std::string& path) {
  std::string target;
  if (!ResolveSymbolicLinks(path, target).Ok()) target = path;
  return AbsolutePath(target);
}

}  // namespace

void ShowEditedFile(const std::string& path) { Host().showEditedFile(FullPath(path)); }
