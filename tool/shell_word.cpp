/*
 * Turns a word into text that a shell reads back as that one word. ShellWord leaves it bare or
 * puts it in single quotes, and PastedWord hands over to ShellWord unless EscapedText would change
 * the word.
 */
#include "tool/shell_word.h"

#include <cstdio>
#include <string_view>

#include "platform/text/safe_text.h"

namespace {

bool IsPlainByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         std::string_view("/._-+:@%,=").find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

std::string ShellWord(const std::string& word) {
  // An empty word must be quoted as '', or the shell would see no word at all.
  bool plain = !word.empty();
  for (const char byte : word) plain = plain && IsPlainByte(static_cast<unsigned char>(byte));
  if (plain) return word;
  std::string quoted = "'";
  // Single quotes cannot hold a single quote, so it's becomes 'it'\''s'.
  for (const char byte : word) quoted += byte == '\'' ? std::string("'\\''") : std::string(1, byte);
  return quoted + "'";
}

std::string PastedWord(const std::string& word) {
  if (EscapedText(word) == word) return ShellWord(word);
  std::string quoted = "$'";
  for (const char byte : word) {
    const unsigned char code = static_cast<unsigned char>(byte);
    if (byte == '\'' || byte == '\\') {
      quoted += '\\';
      quoted += byte;
    } else if (code < 0x20 || code >= 0x7F) {
      // Four characters and the terminator fit; byte 0x0A gives \x0A.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      quoted += escape;
    } else {
      quoted += byte;
    }
  }
  return quoted + "'";
}
