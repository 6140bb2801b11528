/*
 * Makes a word fit for a POSIX shell command line, bare if all its bytes are on a short list of
 * plain ones, else in single quotes.
 */
#include "tool/shell_word.h"

namespace {

bool IsPlainByte(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
         std::string_view("/._-+:@%,=").find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

std::string ShellWord(const std::string& word) {
  // An empty word needs quotes, or the shell would drop the argument.
  bool plain = !word.empty();
  for (const char byte : word) plain = plain && IsPlainByte(static_cast<unsigned char>(byte));
  if (plain) return word;
  std::string quoted = "'";
  // A single quote closes the string, adds an escaped quote and reopens it.
  for (const char byte : word) quoted += byte == '\'' ? std::string("'\\''") : std::string(1, byte);
  return quoted + "'";
}
