#include "platform/emulated_pc/keyboard.h"

#include <deque>

#include "platform/emulated_pc/display_backend.h"

namespace {

std::deque<KeyCode> queue;
bool breakPending = false;

}  // namespace

bool KeyWaiting(KeyCode& key) {
  if (queue.empty()) Display().waitForInput(0);
  if (queue.empty()) return false;
  key = queue.front();
  return true;
}

// A Ctrl-Break arriving while it waits ends the wait with 0, so that the console can
// notice it at once; the key read must then check BreakPending.
KeyCode TakeKey() {
  if (queue.empty()) {
    Display().present();
    while (queue.empty() && !BreakPending()) Display().waitForInput(-1);
    if (queue.empty()) return 0;
  }
  const KeyCode key = queue.front();
  queue.pop_front();
  return key;
}

void WaitForKey(int milliseconds) {
  Display().present();
  if (queue.empty()) Display().waitForInput(milliseconds);
}

void PushKey(KeyCode key) { queue.push_back(key); }

void ClearKeyQueue() { queue.clear(); }

void SignalBreak() { breakPending = true; }

bool BreakPending() { return breakPending; }

bool TakeBreak() {
  const bool pending = breakPending;
  breakPending = false;
  return pending;
}
