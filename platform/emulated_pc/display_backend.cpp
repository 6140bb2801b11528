#include "platform/emulated_pc/display_backend.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Until a display is installed there is no keyboard: waiting for input could never end,
// so it ends the process instead of hanging.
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

DisplayBackend installed = {NoPresent, NoInput, NoTone, PlainToStandardOutput, NoTakeScreen};

}  // namespace

void InstallDisplayBackend(const DisplayBackend& backend) { installed = backend; }

const DisplayBackend& Display() { return installed; }
