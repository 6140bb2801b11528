#pragma once
// The keyboard queue. Keys are KeyCodes (scan code * 256 + character code) in the enhanced
// form: cursor-block keys carry the character 0xE0, keypad Enter the scan code 0xE0.
#include <cstddef>
#include <cstdint>

using KeyCode = uint16_t;

// A key as it joined the queue: typed, or one character of a paste (which screens may take
// differently, as the name field and the save question do).
struct QueuedKey {
  KeyCode key;
  bool pasted;
};

// Whether a key is waiting, without taking it; looks for input that has already arrived
// but never waits.
bool KeyWaiting(KeyCode& key);
// Takes the next key, waiting for one (the screen is shown first). A Ctrl-Break that ends
// the wait with no key gives 0; the console then notices the break.
KeyCode TakeKey();
// TakeKey with the key's origin: a break gives key 0, not pasted.
QueuedKey TakeQueuedKey();
// Shows the screen, then waits until a key is waiting or the time has passed (-1: no limit).
void WaitForKey(int milliseconds);

// Takes the pasted keys at the head of the queue, up to the first typed one; never waits.
void DropPastedKeys();

// For the backends: a decoded key joins the queue; or many, in order.
void PushKey(KeyCode key, bool pasted = false);
void PushKeys(const QueuedKey* keys, std::size_t count);
// Empties the queue (tests, and a fresh start).
void ClearKeyQueue();
// The queue empty and no Ctrl-Break pending, as at start-up.
void ResetKeyboard();

// Ctrl-Break: the backends report it, apart from the keys; the console ends the program
// with "^C" and exit code 255 at its next key read or text output.
void SignalBreak();
bool BreakPending();
// Whether a break was pending; none is from now on.
bool TakeBreak();
