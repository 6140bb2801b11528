/*
 * Keeps one pending status in the shared console record: polling clears it, a later call replaces
 * it.
 */
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/console_state.h"

int PollIoStatus() {
  const int polled = Console.ioStatus;
  Console.ioStatus = 0;
  return polled;
}

bool IoStatusPending() { return Console.ioStatus != 0; }

void FailIo(int failure) { Console.ioStatus = failure; }
