/*
 * Keeps one process-wide set of callbacks, replaced whole on install; until then exit calls
 * std::exit, the executable path is empty and showing a file does nothing.
 */
#include "platform/system/host.h"

#include <cstdlib>

namespace {

[[noreturn]] void ExitProcess(int exitCode) { std::exit(exitCode); }
std::string NoExecutablePath() { return std::string(); }
void NoEditedFile(const std::string&) {}

HostBackend installed = {ExitProcess, NoExecutablePath, NoEditedFile};

}  // namespace

void InstallHostBackend(const HostBackend& host) { installed = host; }

const HostBackend& Host() { return installed; }
