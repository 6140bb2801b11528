#include <cstdint>

#include "field/field_editor.h"
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/emulated_pc/screen.h"

namespace {

// How long one polling cycle waits for a key when a hook is polled, so that a waiting field
// does not keep a processor busy.
constexpr int PollingCycleMilliseconds = 5;

// Calls the hook with the poll count, the key (0 in an idle call), the buffer and the cursor,
// then moves and shapes the cursor as the hook left the record. True: the hook claimed the key.
bool CallHook(KeyHook hook, EditBuffer& buffer, uint32_t pollCount, KeyCode key, bool keyCall,
              HookRecord& record) {
  int column = 0;
  int row = 0;
  int firstLine = 0;
  int lastLine = 0;
  ReadCursor(column, row, firstLine, lastLine);
  const auto address = reinterpret_cast<uintptr_t>(&buffer);
  record = HookRecord{};
  record.countHigh = static_cast<uint16_t>(pollCount >> 16);
  record.countLow = static_cast<uint16_t>(pollCount & 0xFFFF);
  record.key = key;
  record.bufferOffset = static_cast<uint16_t>(address & 0xFFFF);
  record.cursorPosition = static_cast<uint16_t>(row << 8 | column);
  record.bufferSegment = static_cast<uint16_t>(address >> 16 & 0xFFFF);
  record.cursorLines = static_cast<uint16_t>(firstLine << 8 | lastLine);
  record.flags = keyCall ? 1 : 0;
  record.buffer = &buffer;
  hook(record);
  SetCursorPosition(record.cursorPosition & 0xFF, record.cursorPosition >> 8);
  SetCursorLines(record.cursorLines >> 8, record.cursorLines & 0xFF);
  return record.handled != 0;
}

// The field reads the keyboard, not the console, so it hands a pending Ctrl-Break to the
// console's key read, which ends the program; the keyboard would otherwise keep answering
// the break with key 0 and the field would beep without end.
void NoticeBreak() {
  if (BreakPending()) ReadKey();
}

void Split(KeyCode key, uint8_t& character, uint8_t& scan) {
  character = KeyCharacter(key);
  scan = KeyScan(key);
}

}  // namespace

void ReadFieldKey(KeyHook hook, EditBuffer& buffer, uint8_t& character, uint8_t& scan, bool& pasted) {
  pasted = false;
  // Nothing has to happen while waiting without a hook: block for the key.
  if (hook == nullptr) {
    NoticeBreak();
    const QueuedKey key = TakeQueuedKey();
    NoticeBreak();
    pasted = key.pasted;
    Split(key.key, character, scan);
    return;
  }
  HookRecord record{};
  for (uint32_t pollCount = 0;;) {
    NoticeBreak();
    if (CallHook(hook, buffer, pollCount, 0, false, record)) return Split(record.key, character, scan);
    ++pollCount;
    KeyCode waiting = 0;
    if (KeyWaiting(waiting)) {
      if (CallHook(hook, buffer, pollCount, waiting, true, record)) {
        return Split(record.key, character, scan);
      }
      // The hook may have taken the key itself; then this cycle ends without one.
      if (KeyWaiting(waiting)) {
        pasted = TakeQueuedKey().pasted;
        return Split(record.key, character, scan);
      }
      continue;
    }
    WaitForKey(PollingCycleMilliseconds);
  }
}
