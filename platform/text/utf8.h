#pragma once
// UTF-8, the one place it is read and written: the length a lead byte announces, the test
// for a continuation byte, one whole character decoded, and one encoded.
#include <cstddef>
#include <cstdint>
#include <string_view>

// The length of the sequence a byte begins (1 to 4), 0 for a byte that begins none
// (a continuation byte, or a lead of an overlong or out-of-range form).
constexpr int Utf8SequenceLength(uint8_t lead) {
  return lead < 0x80                  ? 1
         : lead >= 0xC2 && lead <= 0xDF ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

constexpr bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid character text begins with, its code point in code; 0 when text
// begins with none (cut short, overlong, a surrogate or past U+10FFFF).
std::size_t DecodeUtf8Character(std::string_view text, char32_t& code);

// The bytes of the code point (at most U+10FFFF) into text; their count.
std::size_t EncodeUtf8Character(char32_t code, char (&text)[4]);
