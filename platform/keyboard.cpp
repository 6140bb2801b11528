#include "platform/keyboard.h"

#include <deque>

#include "platform/backend.h"
#include "platform/console.h"

namespace {

std::deque<QueuedKey> queue;

}  // namespace

bool KeyWaiting(KeyCode& key) {
  if (queue.empty()) Backend().waitForInput(0);
  if (queue.empty()) return false;
  key = queue.front().key;
  return true;
}

// A Ctrl-Break arriving while it waits ends the wait with 0, so that the console can
// notice it at once; the key read must then check BreakPending.
QueuedKey TakeQueuedKey() {
  if (queue.empty()) {
    Backend().present();
    while (queue.empty() && !BreakPending()) Backend().waitForInput(-1);
    if (queue.empty()) return {0, false};
  }
  const QueuedKey key = queue.front();
  queue.pop_front();
  return key;
}

KeyCode TakeKey() { return TakeQueuedKey().key; }

void WaitForKey(int milliseconds) {
  Backend().present();
  if (queue.empty()) Backend().waitForInput(milliseconds);
}

void PushKey(KeyCode key, bool pasted) { queue.push_back({key, pasted}); }

void ClearKeyQueue() { queue.clear(); }
