/*
 * Holds the process-wide backend and gives it the edited file's resolved path.
 */
#include "platform/system/host.h"

#include <cstdlib>

#include "platform/system/files.h"

namespace {

[[noreturn]] void ExitProcess(int exitCode) { std::exit(exitCode); }
std::string NoExecutablePath() { return std::string(); }
void NoEditedFile(const std::string&) {}

// Usable before anything is installed: the exit works, the executable's path is empty and the
// edited file is ignored.
HostBackend installed = {ExitProcess, NoExecutablePath, NoEditedFile};

std::string FullPath(const std::string& path) {
  std::string target;
  // A failed resolve may leave target partway along the links, so it is reset.
  if (!ResolveSymbolicLinks(path, target).Ok()) target = path;
  return AbsolutePath(target);
}

}  // namespace

void InstallHostBackend(const HostBackend& host) { installed = host; }

const HostBackend& Host() { return installed; }

void ShowEditedFile(const std::string& path) { Host().showEditedFile(FullPath(path)); }
