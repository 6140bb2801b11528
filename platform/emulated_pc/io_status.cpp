#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/console_state.h"

namespace {

int status = 0;

}  // namespace

int PollIoStatus() {
  const int polled = status;
  status = 0;
  return polled;
}

bool IoStatusPending() { return status != 0; }

void FailIo(int failure) { status = failure; }

void ResetIoStatus() { status = 0; }
