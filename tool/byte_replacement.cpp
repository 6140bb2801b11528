/*
 * Copies text to the end of out, swapping bytes by a table: the first matching row wins, and a
 * replacement is not itself searched again.
 */
#include "tool/byte_replacement.h"

#include <algorithm>

void AppendReplaced(std::string& out, std::string_view text, std::span<const ByteReplacement> replacements) {
  for (const char byte : text) {
    const auto replacement = std::find_if(replacements.begin(), replacements.end(),
                                          [byte](const ByteReplacement& candidate) { return candidate.byte == byte; });
    if (replacement != replacements.end())
      out += replacement->text;
    else
      out += byte;
  }
}
