/*
 * Decodes the UTF-8 character at the start of a text, refusing malformed ones.
 */
#include "platform/emulated_pc/utf8.h"

std::size_t DecodeUtf8Character(std::string_view text, char32_t& code) {
  if (text.empty()) return 0;
  const auto lead = static_cast<uint8_t>(text[0]);
  const auto length = static_cast<std::size_t>(Utf8SequenceLength(lead));
  if (length == 0 || text.size() < length) return 0;
  // Keeps the lead's payload bits: for length 3 the mask is 0x7F >> 3 = 0x0F, so 0xE2 gives 2.
  code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t index = 1; index < length; ++index) {
    const auto next = static_cast<uint8_t>(text[index]);
    if (!IsUtf8Continuation(next)) return 0;
    code = code << 6 | (next & 0x3F);
  }
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Two bytes could also spell values below 0x80, hence a minimum per length.
  if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}
