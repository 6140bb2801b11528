/*
 * Holds one hook and clears it before calling it, so each setting runs at most once.
 */
#include "platform/system/ending_signal.h"

namespace {

volatile EndingSignalHook endingHook = nullptr;

}  // namespace

void SetEndingSignalHook(EndingSignalHook hook) { endingHook = hook; }

void RunEndingSignalHook() {
  const EndingSignalHook hook = endingHook;
  endingHook = nullptr;
  if (hook != nullptr) hook();
}
