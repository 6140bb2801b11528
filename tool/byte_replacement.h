#pragma once
// Text with some bytes each replaced by a text of a table: HTML entities, the spelling of a
// label in an identifier.
#include <span>
#include <string>
#include <string_view>

struct ByteReplacement {
  char byte;
  std::string_view text;
};

// text added to out, each byte the table names as its replacement, every other as it is.
void AppendReplaced(std::string& out, std::string_view text, std::span<const ByteReplacement> replacements);
