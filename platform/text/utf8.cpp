/*
 * Decodes and encodes single characters; the decoder checks the bytes first and the value last, so
 * code may have changed even when it returns 0.
 */
#include "platform/text/utf8.h"

std::size_t DecodeUtf8Character(std::string_view text, char32_t& code) {
  if (text.empty()) return 0;
  const auto lead = static_cast<uint8_t>(text[0]);
  const auto length = static_cast<std::size_t>(Utf8SequenceLength(lead));
  if (length == 0 || text.size() < length) return 0;
  // The mask keeps the lead's own bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t index = 1; index < length; ++index) {
    const auto next = static_cast<uint8_t>(text[index]);
    if (!IsUtf8Continuation(next)) return 0;
    code = code << 6 | (next & 0x3F);
  }
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // E0 80 80 passes the byte checks but decodes to 0, below 0x800, so it is refused.
  if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::size_t EncodeUtf8Character(char32_t code, char (&text)[4]) {
  if (code < 0x80) {
    text[0] = static_cast<char>(code);
    return 1;
  }
  std::size_t length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  constexpr unsigned char Lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // Last byte first, six bits each: U+20AC stores AC, then 82, and leaves 2 for the lead E2.
  for (std::size_t index = length - 1; index > 0; --index) {
    text[index] = static_cast<char>(0x80 | (code & 0x3F));
    code >>= 6;
  }
  text[0] = static_cast<char>(Lead[length] | code);
  return length;
}
