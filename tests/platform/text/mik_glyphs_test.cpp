/*
 * Checks the 256-entry glyph table against a code page listing read from the source tree, and the
 * search from glyph back to byte. The first two tests pass each glyph through one strict decoder,
 * so an entry that is malformed or holds two characters comes out as -1. The last test needs no
 * decoder, since it compares glyph texts directly.
 */
#include "platform/text/mik_glyphs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Decodes one UTF-8 character that must fill the whole text; -1 when it is not valid.
long DecodeSingleUtf8(std::string_view text) {
  if (text.empty()) return -1;
  const auto lead = static_cast<uint8_t>(text[0]);
  // Leads 0x80 to 0xC1 get length 0: continuation bytes, and the two leads that could only start
  // an overlong form.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || length != text.size()) return -1;
  long code = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t index = 1; index < length; ++index) {
    const auto next = static_cast<uint8_t>(text[index]);
    if ((next & 0xC0) != 0x80) return -1;
    code = code << 6 | (next & 0x3F);
  }
  // Indexed by length, to refuse overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that
  // three bytes must reach.
  const long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

std::string TablePath() {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/")) + "/tools/mik-unicode.txt";
}

TEST(MikGlyphs, MatchTheCodePageTable) {
  std::ifstream table(TablePath());
  ASSERT_TRUE(table) << TablePath();
  bool seen[256] = {};
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string byteText, pointText;
    fields >> byteText >> pointText;
    const int byte = std::stoi(byteText, nullptr, 16);
    const long point = std::stol(pointText.substr(2), nullptr, 16);
    // Checked before byte is used as an index; a byte listed twice fails here, one never listed in
    // the loop at the end.
    ASSERT_TRUE(byte >= 0 && byte < 256 && !seen[byte]) << line;
    seen[byte] = true;
    EXPECT_EQ(DecodeSingleUtf8(MikGlyphs[byte]), point) << "byte " << std::hex << byte;
  }
  for (int byte = 0; byte < 256; ++byte) EXPECT_TRUE(seen[byte]) << "byte " << byte;
}

TEST(MikGlyphs, NoGlyphIsAControl) {
  for (int byte = 0; byte < 256; ++byte) {
    const long point = DecodeSingleUtf8(MikGlyphs[byte]);
    ASSERT_GE(point, 0) << "byte " << byte << " is not one valid UTF-8 character";
    EXPECT_FALSE(point < 0x20 || (point >= 0x7F && point < 0xA0)) << "byte " << byte;
  }
}

TEST(MikGlyphs, ReverseLookupFindsTheUpperHalf) {
  for (int byte = 0x80; byte < 256; ++byte) {
    const uint8_t found = MikByteOfGlyph(MikGlyphs[byte]);
    // Where two bytes share a glyph the first of the upper half answers.
    EXPECT_EQ(MikGlyphs[found], MikGlyphs[byte]) << "byte " << byte;
    EXPECT_GE(found, 0x80);
  }
  // 0 is the answer for a glyph that the upper half does not hold.
  EXPECT_EQ(MikByteOfGlyph("a"), 0);
  EXPECT_EQ(MikByteOfGlyph("\xE2\x98\xBA"), 0);  // ☺ lives in the lower half only
  EXPECT_EQ(MikByteOfGlyph("\xC3\xA9"), 0);      // é is not in the code page
}

}  // namespace
