#pragma once
// The MIK code page as a PC text screen shows it: the glyph of every screen byte.
#include <string>
#include <string_view>

namespace e2e {

char32_t MikGlyph(unsigned char byte);
// The UTF-8 text a terminal shows for these screen bytes.
std::string MikText(std::string_view bytes);

}  // namespace e2e
