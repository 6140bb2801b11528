#pragma once
// EditField: a one-line field of a fixed width anywhere on the screen.
#include <cstdint>

#include "field/edit_buffer.h"
#include "platform/text/text.h"

// What a key hook sees and steers, sixteen-bit fields in this order. The buffer's address
// does not fit two 16-bit halves on this machine: bufferOffset and bufferSegment hold its
// low and next 16 bits, and the whole address is in buffer, after flags, so the 16-bit
// fields keep their places.
struct HookRecord {
  uint16_t handled;         // out: non-zero, the hook supplies the key
  uint16_t countHigh;       // in: high 16 bits of the poll count
  uint16_t countLow;        // in: low 16 bits of the poll count
  uint16_t key;             // in: 0 (idle call) or the waiting key; out: the key to use
  uint16_t bufferOffset;    // in: bits 0-15 of the buffer's address
  uint16_t cursorPosition;  // in/out: row * 256 + column
  uint16_t bufferSegment;   // in: bits 16-31 of the buffer's address
  uint16_t cursorLines;     // in/out: first scan line * 256 + last scan line
  uint16_t flags;           // in: bit 0 set in a key call
  EditBuffer* buffer;       // in: the field's buffer
};

using KeyHook = void (*)(HookRecord& record);

struct FieldOptions {
  uint8_t column;           // 0: the cursor's column
  uint8_t row;              // 0: the cursor's row
  uint8_t width;            // 0: to the end of the screen row
  uint8_t foreground;       // foreground and background both 0: the console's colours
  uint8_t background;
  uint8_t overwriteCursor;  // CursorKind in overwrite mode
  uint8_t insertCursor;     // CursorKind in insert mode
  KeyHook keyHook;          // null: keys are read directly
  uint16_t flags;           // FieldFlags
};

// Edits the field until it is accepted (aborted 0, result the finished text) or abandoned
// (aborted 1, result the initial text); the cursor comes back as it was. A paste types
// until the field is full: up to and including a character in the last column, or in insert
// mode while the last column is blank; the rest of it is dropped, and BeepAtEnd sounds once
// where it stopped. A paste never accepts the field (AcceptAtEnd waits for a typed key).
void EditField(Text initial, Text& result, FieldOptions options, uint16_t& aborted);

// Waits for one key, calling the hook in every polling cycle when there is one. pasted: the
// key came in a paste (a key the hook supplies counts as typed).
void ReadFieldKey(KeyHook hook, EditBuffer& buffer, uint8_t& character, uint8_t& scan, bool& pasted);
