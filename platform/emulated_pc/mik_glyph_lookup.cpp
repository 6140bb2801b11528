#include "platform/emulated_pc/mik_glyphs.h"

// A typed character is rare enough that a scan of 128 glyphs costs nothing.
uint8_t MikByteOfGlyph(std::string_view utf8) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    if (MikGlyphs[byte] == utf8) return static_cast<uint8_t>(byte);
  }
  return 0;
}
