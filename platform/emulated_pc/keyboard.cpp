#include "platform/emulated_pc/keyboard.h"

#include <vector>

#include "platform/emulated_pc/display_backend.h"

namespace {

// The keys from head on are waiting; the storage is reused once all are taken, so a long
// paste costs no allocation per key.
struct KeyQueue {
  std::vector<QueuedKey> keys;
  std::size_t head = 0;
  bool empty() const { return head == keys.size(); }
  const QueuedKey& front() const { return keys[head]; }
  void pop_front() {
    if (++head == keys.size()) clear();
  }
  void push_back(QueuedKey key) { keys.push_back(key); }
  void append(const QueuedKey* more, std::size_t count) { keys.insert(keys.end(), more, more + count); }
  void clear() {
    keys.clear();
    head = 0;
  }
};

// The keys typed and not yet read, and a Ctrl-Break not yet noticed.
struct Keyboard {
  KeyQueue queue;
  bool breakPending = false;
};
Keyboard keyboard;

}  // namespace

bool KeyWaiting(KeyCode& key) {
  if (keyboard.queue.empty()) Display().waitForInput(0);
  if (keyboard.queue.empty()) return false;
  key = keyboard.queue.front().key;
  return true;
}

// A Ctrl-Break arriving while it waits ends the wait with 0, so that the console can
// notice it at once; the key read must then check BreakPending.
QueuedKey TakeQueuedKey() {
  if (keyboard.queue.empty()) {
    Display().present();
    while (keyboard.queue.empty() && !BreakPending()) Display().waitForInput(-1);
    if (keyboard.queue.empty()) return {0, false};
  }
  const QueuedKey key = keyboard.queue.front();
  keyboard.queue.pop_front();
  return key;
}

KeyCode TakeKey() { return TakeQueuedKey().key; }

void WaitForKey(int milliseconds) {
  Display().present();
  if (keyboard.queue.empty()) Display().waitForInput(milliseconds);
}

void DropPastedKeys() {
  while (!keyboard.queue.empty() && keyboard.queue.front().pasted) keyboard.queue.pop_front();
}

void PushKey(KeyCode key, bool pasted) { keyboard.queue.push_back({key, pasted}); }

void PushKeys(const QueuedKey* keys, std::size_t count) { keyboard.queue.append(keys, count); }

void ClearKeyQueue() { keyboard.queue.clear(); }

void ResetKeyboard() { keyboard = Keyboard{}; }

void SignalBreak() { keyboard.breakPending = true; }

bool BreakPending() { return keyboard.breakPending; }

bool TakeBreak() {
  const bool pending = keyboard.breakPending;
  keyboard.breakPending = false;
  return pending;
}
