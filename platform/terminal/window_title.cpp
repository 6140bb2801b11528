/*
 * Cleans the path before measuring it, since a glyph can take more bytes than the byte it
 * replaces.
 */
#include "platform/terminal/window_title.h"

#include <cstdint>

#include "platform/text/safe_text.h"
#include "platform/text/utf8.h"

namespace {

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

}  // namespace

std::string WindowTitleText(std::string_view path) {
  std::string shown = TerminalSafeText(path);
  if (shown.size() > WindowTitlePathBytes) {
    // For 300 bytes start is 60; a '/' at 75 moves it there, leaving 225 bytes after the ellipsis.
    std::size_t start = shown.size() - WindowTitlePathBytes;
    const std::size_t slash = shown.find('/', start);
    if (slash != std::string::npos) start = slash;
    while (IsUtf8Continuation(static_cast<uint8_t>(shown[start]))) ++start;  // never inside a character
    shown = std::string(Ellipsis) + shown.substr(start);
  }
  return "mnemo - " + shown;
}
