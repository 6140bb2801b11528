#include "platform/text/safe_text.h"

#include <cstdint>

#include "platform/text/mik_glyphs.h"
#include "platform/text/utf8.h"

namespace {

// The start of a text: one valid character (shown unless it is a control), or one byte
// that begins none.
struct Piece {
  std::size_t length;
  bool showable;
};

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

Piece NextPiece(std::string_view text) {
  char32_t code = 0;
  const std::size_t length = DecodeUtf8Character(text, code);
  if (length == 0) return {1, false};
  return {length, !IsControl(code)};
}

// The screen byte of a piece: an ASCII one as it is, another by its glyph.
uint8_t ScreenByte(std::string_view piece, bool showable) {
  if (!showable) return '?';
  if (piece.size() == 1) return static_cast<uint8_t>(piece[0]);
  const uint8_t byte = MikByteOfGlyph(piece);
  return byte != 0 ? byte : '?';
}

// Every valid character but a control as it is; each byte of a control or of no valid
// character added by showByte.
template <typename ShowByte>
std::string Sanitized(std::string_view bytes, ShowByte showByte) {
  std::string out;
  while (!bytes.empty()) {
    const Piece piece = NextPiece(bytes);
    const std::string_view shown = bytes.substr(0, piece.length);
    if (piece.showable) {
      out += shown;
    } else {
      for (const char byte : shown) showByte(out, static_cast<uint8_t>(byte));
    }
    bytes.remove_prefix(piece.length);
  }
  return out;
}

}  // namespace

std::string TerminalSafeText(std::string_view bytes) {
  return Sanitized(bytes, [](std::string& out, uint8_t byte) { out += MikGlyphs[byte]; });
}

std::string EscapedText(std::string_view bytes) {
  return Sanitized(bytes, [](std::string& out, uint8_t byte) {
    constexpr char Digits[] = "0123456789ABCDEF";
    out += {'\\', 'x', Digits[byte >> 4], Digits[byte & 0x0F]};
  });
}

std::string ScreenBytesOfUtf8(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const Piece piece = NextPiece(text);
    out += static_cast<char>(ScreenByte(text.substr(0, piece.length), piece.showable));
    text.remove_prefix(piece.length);
  }
  return out;
}

void AppendPlainText(std::string_view text, std::string& out) {
  for (const char byte : text) {
    const auto code = static_cast<uint8_t>(byte);
    if (code == '\r' || code == '\n' || (code >= 0x20 && code < 0x7F)) out += byte;
    else out += MikGlyphs[code];
  }
}
