/*
 * Converts between numbers and their digits, answering -1 or an empty text for input it cannot
 * take.
 */
#include "platform/text/text.h"

#include <charconv>
#include <climits>

int HexDigitValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return -1;
}

long long DecimalValue(std::string_view text) {
  unsigned long long value = 0;
  const char* end = text.data() + text.size();
  // An unsigned value makes from_chars refuse a minus sign, so "-5" fails; "12x" parses as 12 but
  // leaves stop short of end.
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  return text.empty() || failure != std::errc() || stop != end || value > LLONG_MAX ? -1
                                                                                   : static_cast<long long>(value);
}

Text HexText(uint32_t value, int size) {
  if (size != 1 && size != 2 && size != 4) return Text();
  const int digitCount = size * 2;
  char digits[8];
  // Fills from the right, lowest four bits first: 0x1A2B with size 1 gives "2B".
  for (int index = digitCount - 1; index >= 0; --index) {
    digits[index] = HexDigit(value);
    value >>= 4;
  }
  return Text(std::string_view(digits, digitCount));
}
