#pragma once
// How each byte of the text screen looks: the UTF-8 text of its glyph in the MIK code page
// as a PC shows it (0x00 blank, 0x01-0x1F and 0x7F the ROM font's graphic glyphs).
#include <cstdint>
#include <string_view>

extern const std::string_view MikGlyphs[256];

// The screen byte 0x80-0xFF whose glyph is this UTF-8 text, or 0 when the upper half of
// the code page has none (the lower half is typed as ASCII or control keys).
uint8_t MikByteOfGlyph(std::string_view utf8);
