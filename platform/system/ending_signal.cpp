#include "platform/system/ending_signal.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "platform/system/temporary_file.h"

namespace {

// How the program ends: the hook before a signal's end, and what an allocation failure says.
struct Ending {
  volatile EndingSignalHook hook = nullptr;
  const char* allocationMessage = nullptr;
  void (*giveBack)() = nullptr;
};
Ending ending;

// With every signal held back, as a signal's own end would be: no handler cuts the rescue
// short, and a save's temporary file goes as it would.
[[noreturn]] void EndForWantOfMemory() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, nullptr);
  RunEndingSignalHook();
  RemoveTemporaryOnSignal();
  if (ending.giveBack != nullptr) ending.giveBack();
  const char* message = ending.allocationMessage;
  for (std::size_t left = std::strlen(message); left > 0;) {
    const ssize_t written = write(STDERR_FILENO, message, left);
    if (written <= 0) break;
    message += written;
    left -= static_cast<std::size_t>(written);
  }
  _exit(1);
}

}  // namespace

void SetEndingSignalHook(EndingSignalHook hook) { ending.hook = hook; }

void RunEndingSignalHook() {
  const EndingSignalHook hook = ending.hook;
  ending.hook = nullptr;
  if (hook != nullptr) hook();
}

void EndOnAllocationFailure(const char* message, void (*giveBack)()) {
  ending.allocationMessage = message;
  ending.giveBack = giveBack;
  std::set_new_handler(EndForWantOfMemory);
}
