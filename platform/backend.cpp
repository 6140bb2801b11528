#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Until a backend is installed there is no display and no keyboard: waiting for input
// could never end, so it ends the process instead of hanging.
void NoPresent() {}
void NoInput(int) {
  std::fputs("mnemo: no display backend installed\n", stderr);
  std::exit(1);
}
void NoTone() {}
void PlainToStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
void NoTakeScreen() {}
[[noreturn]] void ExitProcess(int exitCode) { std::exit(exitCode); }
std::string NoExecutablePath() { return std::string(); }
void NoEditedFile(const std::string&) {}

DisplayBackend installed = {NoPresent,    NoInput,     NoTone,          PlainToStandardOutput,
                            NoTakeScreen, ExitProcess, NoExecutablePath, NoEditedFile};

}  // namespace

void InstallBackend(const DisplayBackend& backend) { installed = backend; }

const DisplayBackend& Backend() { return installed; }
