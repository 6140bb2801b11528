#include "platform/emulated_pc/key_codes.h"

#include <array>
#include <string_view>

namespace {

// One row of keys: the characters they give, in order, and the scan code of the first.
struct KeyRow {
  uint8_t firstScan;
  std::string_view characters;
};

// The US layout, plain and shifted; a control character carries the scan code of the key
// that gives it with Ctrl, or of its own key (Esc, Backspace, Tab, Enter).
constexpr KeyRow KeyRows[] = {
    {0x01, "\x1B"},
    {0x02, "1234567890-=\x08\x09"},
    {0x02, "!@#$%^&*()_+\x7F"},
    {0x10, "qwertyuiop[]\x0D"},
    {0x10, "QWERTYUIOP{}"},
    {0x10, "\x11\x17\x05\x12\x14\x19\x15\x09\x0F\x10\x1B\x1D\x0A"},
    {0x1E, "asdfghjkl;'`"},
    {0x1E, "ASDFGHJKL:\"~"},
    {0x1E, "\x01\x13\x04\x06\x07\x08\x0A\x0B\x0C"},
    {0x2B, "\\zxcvbnm,./"},
    {0x2B, "|ZXCVBNM<>?"},
    {0x2B, "\x1C\x1A\x18\x03\x16\x02\x0E\x0D"},
    {0x39, " "},
    {0x07, "\x1E"},
    {0x0C, "\x1F"},
};

// Later rows never override an earlier claim, so the first row naming a character wins
// (Backspace over Ctrl-H, Tab over Ctrl-I, Enter over Ctrl-M, Esc over Ctrl-[).
constexpr std::array<uint8_t, 128> BuildScanTable() {
  std::array<uint8_t, 128> table{};
  for (const KeyRow& row : KeyRows) {
    for (std::size_t index = 0; index < row.characters.size(); ++index) {
      const auto character = static_cast<uint8_t>(row.characters[index]);
      if (table[character] == 0) table[character] = static_cast<uint8_t>(row.firstScan + index);
    }
  }
  return table;
}

constexpr std::array<uint8_t, 128> ScanTable = BuildScanTable();

}  // namespace

uint8_t ScanCodeOfCharacter(uint8_t character) {
  return character < ScanTable.size() ? ScanTable[character] : 0;
}
