#pragma once
// KeyCodes of the keys the program names, in the enhanced form the keyboard queue holds,
// and the US-layout scan codes of typed characters.
#include <cstdint>

#include "platform/emulated_pc/keyboard.h"

constexpr KeyCode MakeKey(uint8_t scan, uint8_t character) {
  return static_cast<KeyCode>(scan << 8 | character);
}
constexpr uint8_t KeyScan(KeyCode key) { return key >> 8; }
constexpr uint8_t KeyCharacter(KeyCode key) { return key & 0xFF; }

// Cursor block keys carry 0xE0; their numeric-keypad twins carry 0x00.
constexpr uint8_t CursorBlockCharacter = 0xE0;

// A key without a character: 0, or the cursor block's 0xE0 (a typed character 0xE0 has
// scan code 0).
constexpr bool IsExtendedKey(KeyCode key) {
  return KeyCharacter(key) == 0 || (KeyCharacter(key) == CursorBlockCharacter && KeyScan(key) != 0);
}

enum NamedKey : KeyCode {
  KeyEsc = 0x011B,
  KeyEnter = 0x1C0D,
  KeyKeypadEnter = 0xE00D,
  KeyBackspace = 0x0E08,
  KeyCtrlH = 0x2308,
  KeyTab = 0x0F09,
  KeyUp = 0x48E0,
  KeyDown = 0x50E0,
  KeyLeft = 0x4BE0,
  KeyRight = 0x4DE0,
  KeyHome = 0x47E0,
  KeyEnd = 0x4FE0,
  KeyPageUp = 0x49E0,
  KeyPageDown = 0x51E0,
  KeyInsert = 0x52E0,
  KeyDelete = 0x53E0,
  KeyCtrlLeft = 0x73E0,
  KeyCtrlRight = 0x74E0,
  KeyCtrlHome = 0x77E0,
  KeyCtrlEnd = 0x75E0,
  KeyF1 = 0x3B00,
  KeyF12 = 0x8600,
  KeyAltE = 0x1200,
  KeyAltR = 0x1300,
  KeyAltX = 0x2D00,
};

// The character byte ReadKey gives first for an extended key; its scan code follows.
constexpr uint8_t ExtendedKeyLead = 0;

// The control character Ctrl with this letter types (Ctrl-A is 0x01).
constexpr uint8_t ControlCharacter(char letter) { return static_cast<uint8_t>(letter & 0x1F); }

// A cursor-block key as its numeric-keypad twin sends it, with character 0x00.
constexpr KeyCode KeypadForm(KeyCode cursorBlockKey) { return MakeKey(KeyScan(cursorBlockKey), 0); }

// The scan code a US keyboard gives with this ASCII character (0 for none).
uint8_t ScanCodeOfCharacter(uint8_t character);
// A typed character as the keyboard delivers it: its scan code and the character.
inline KeyCode KeyOfCharacter(uint8_t character) {
  return MakeKey(ScanCodeOfCharacter(character), character);
}
