#pragma once
// The keyboard queue. Keys are KeyCodes (scan code * 256 + character code) in the enhanced
// form: cursor-block keys carry the character 0xE0, keypad Enter the scan code 0xE0.
#include <cstdint>

using KeyCode = uint16_t;

// Whether a key is waiting, without taking it; looks for input that has already arrived
// but never waits.
bool KeyWaiting(KeyCode& key);
// Takes the next key, waiting for one (the screen is shown first). A Ctrl-Break that ends
// the wait with no key gives 0; the console then notices the break.
KeyCode TakeKey();
// Shows the screen, then waits until a key is waiting or the time has passed (-1: no limit).
void WaitForKey(int milliseconds);

// For the backends: a decoded key joins the queue.
void PushKey(KeyCode key);
// Empties the queue (tests, and a fresh start).
void ClearKeyQueue();

// Ctrl-Break: the backends report it, apart from the keys; the console ends the program
// with "^C" and exit code 255 at its next key read or text output.
void SignalBreak();
bool BreakPending();
// Whether a break was pending; none is from now on.
bool TakeBreak();
