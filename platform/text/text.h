#pragma once
// Length-prefixed texts: one length byte, then the characters. A text of a smaller
// capacity keeps only as many characters as fit of whatever is assigned to it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <int Capacity>
struct ShortText {
  static_assert(Capacity >= 1 && Capacity <= 255);
  uint8_t length = 0;
  char chars[Capacity] = {};

  ShortText() = default;
  ShortText(std::string_view text) { Assign(text); }
  template <int Other>
  ShortText(const ShortText<Other>& other) { Assign(other.View()); }
  template <int Other>
  ShortText& operator=(const ShortText<Other>& other) {
    Assign(other.View());
    return *this;
  }
  ShortText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  void Assign(std::string_view text) {
    length = static_cast<uint8_t>(std::min<std::size_t>(text.size(), Capacity));
    std::memmove(chars, text.data(), length);
  }
  std::string_view View() const { return {chars, length}; }
  std::string String() const { return std::string(View()); }
  // 1-based character access, as positions are counted in texts.
  char& At(int position) { return chars[position - 1]; }
  char At(int position) const { return chars[position - 1]; }
  bool operator==(std::string_view other) const { return View() == other; }
};

using Text = ShortText<255>;

// ASCII letters in the other case; every other byte as it is.
constexpr char AsciiUpper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - ('a' - 'A')) : character;
}
constexpr char AsciiLower(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character + ('a' - 'A')) : character;
}

// The upper-case hexadecimal digit of value's low four bits.
constexpr char HexDigit(uint32_t value) { return "0123456789ABCDEF"[value & 0x0F]; }

// The value of a hexadecimal digit of either case (0-15), or -1.
int HexDigitValue(char character);

// The value of a text that is decimal digits and nothing else (no sign, no blank), or -1,
// also for one too large for a long long.
long long DecimalValue(std::string_view text);

// The low 2, 4 or 8 upper-case hexadecimal digits of value for size 1, 2 or 4;
// the empty text for any other size.
Text HexText(uint32_t value, int size);
