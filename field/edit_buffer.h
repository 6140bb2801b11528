#pragma once
// The state of one edited field and the actions that change it.
#include <cstdint>

struct KeyBinding;

// A key hook is given this record's address, so its layout is part of the interface:
// width and text together are one length-prefixed string, then cursor, end, attribute and
// insertMode, one byte each. With 8-bit ends, fields are at most MaximumFieldWidth wide.
struct EditBuffer {
  uint8_t width;      // 1 .. MaximumFieldWidth
  char text[255];     // positions 1 .. 255, text[position - 1]; only 1 .. width belong to the field
  uint8_t cursor;     // 1 .. width
  uint8_t end;        // just after the entered text, 1 .. width + 1 (width + 1: full)
  uint8_t attribute;  // low nibble foreground, high nibble background
  uint8_t insertMode; // 0 overwrite, 1 insert
};
static_assert(sizeof(EditBuffer) == 260);

// The end must hold width + 1 in 8 bits.
constexpr int MaximumFieldWidth = 254;

enum class EditAction : uint8_t {
  None = 0,
  Abort = 1,
  Beep = 2,
  SetColour = 3,
  TypeChar = 4,
  Left = 5,
  Right = 6,
  Home = 7,
  End = 8,
  DeleteChar = 9,
  Backspace = 10,
  ClearField = 11,
  ClearToEnd = 12,
  InsertOn = 13,
  InsertOff = 14,
  ToggleInsert = 15,
  Restore = 16,
  Accept = 17,
  // 18 .. 255 are no action.
};

// Carries out the binding's action on the buffer; None, Abort, Restore, Accept and the
// codes 18-255 leave it unchanged.
void ApplyAction(EditBuffer& buffer, KeyBinding binding);
