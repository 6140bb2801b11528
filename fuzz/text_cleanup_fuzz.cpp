// CleanUpText and JustifyText on arbitrary texts, flags, pads, widths and modes.
//
// Input: flags (2 bytes), pad, width (2 bytes), mode (2 bytes), then the text (up to 255).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "field/text_cleanup.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text, uint16_t flags) {
  std::fprintf(stderr, "text clean-up: %s (flags %04X, %zu characters)\n", what, flags, text.size());
  std::abort();
}

bool IsWhite(char character) { return character == ' ' || character == '\t'; }
bool IsBreak(char character) { return character == 0 || (character >= 0x0A && character <= 0x0D); }
bool IsQuote(char character) { return character == '\'' || character == '"'; }

std::size_t CountIf(std::string_view text, bool (*test)(char)) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), test));
}

// What must hold of a clean-up, whatever the text.
void CheckCleanUp(const Text& text, uint16_t flags) {
  const Text result = CleanUpText(text, flags);
  const std::string_view in = text.View(), out = result.View();
  if (out.size() > in.size()) Fail("result longer than the text", in, flags);
  if (!(CleanUpText(text, flags & 0x00FF).View() == out)) Fail("a bit above 0x0080 changed the result", in, flags);
  if ((flags & 0x00FF) == 0 && out != in) Fail("no clean-up bit, yet the text changed", in, flags);
  // No step changes or removes a quote character.
  if (CountIf(out, IsQuote) != CountIf(in, IsQuote)) Fail("quote characters changed", in, flags);

  const bool quoted = flags & ProtectQuoted;
  if ((flags & RemoveBlanks) && !quoted && CountIf(out, IsWhite) != 0)
    Fail("blank left after RemoveBlanks", in, flags);
  if ((flags & RemoveBreaks) && !quoted && CountIf(out, IsBreak) != 0) Fail("break left after RemoveBreaks", in, flags);
  // Dropping breaks later can bring blanks together again.
  const bool breaksGo = flags & RemoveBreaks;
  if ((flags & CompressBlanks) && !quoted && !breaksGo) {
    if (out.find('\t') != out.npos || out.find("  ") != out.npos) Fail("run of blanks left after CompressBlanks", in, flags);
  }
  if (!out.empty() && (flags & TrimLeading) && !(flags & CompressBlanks) && !breaksGo && IsWhite(out.front()))
    Fail("leading blank left after TrimLeading", in, flags);
  if (!out.empty() && (flags & TrimTrailing) && !(flags & CompressBlanks) && !breaksGo && IsWhite(out.back()))
    Fail("trailing blank left after TrimTrailing", in, flags);
  if (!quoted && (flags & (UpperCase | LowerCase))) {
    const bool lower = flags & LowerCase;
    for (char character : out) {
      if (lower ? (character >= 'A' && character <= 'Z') : (character >= 'a' && character <= 'z'))
        Fail("letter left in the other case", in, flags);
    }
  }
  // Characters above 0x7F and the other controls are never changed or dropped.
  auto isHigh = [](char character) { return static_cast<unsigned char>(character) >= 0x80; };
  if (std::count_if(out.begin(), out.end(), isHigh) != std::count_if(in.begin(), in.end(), isHigh))
    Fail("characters above 0x7F changed", in, flags);
  // Each step keeps the order of what it keeps: the result, folded to one case and without
  // white space and breaks, is what the text gives the same way.
  auto strip = [](std::string_view text) {
    std::string kept;
    for (char character : text) {
      if (IsWhite(character) || IsBreak(character)) continue;
      kept += (character >= 'a' && character <= 'z') ? static_cast<char>(character - 0x20) : character;
    }
    return kept;
  };
  if (strip(out) != strip(in)) Fail("clean-up changed more than blanks, breaks and case", in, flags);
}

void CheckJustify(const Text& text, char pad, uint16_t width, uint16_t mode) {
  const Text result = JustifyText(text, pad, width, mode);
  const std::size_t length = text.length;
  const std::size_t wanted = std::min<std::size_t>(width, 255);
  if (result.length != wanted) {
    std::fprintf(stderr, "justify: %u characters for width %u\n", result.length, width);
    std::abort();
  }
  // The result is a piece of the text with pads around it, or a piece of the text alone.
  const std::string_view out = result.View();
  const std::string_view in = text.View();
  if (length <= wanted) {
    const std::size_t at = out.find(in);
    if (at == out.npos) std::abort();
    const std::size_t expectedAt = mode == AlignRight ? wanted - length : mode == AlignCentre ? (wanted - length) / 2 : 0;
    if (out.substr(expectedAt, length) != in) {
      std::fprintf(stderr, "justify: text not at %zu (mode %u)\n", expectedAt, mode);
      std::abort();
    }
    for (std::size_t index = 0; index < wanted; ++index) {
      if ((index < expectedAt || index >= expectedAt + length) && out[index] != pad) {
        std::fprintf(stderr, "justify: position %zu is not the pad\n", index + 1);
        std::abort();
      }
    }
  } else {
    const std::size_t from = mode == AlignRight ? length - wanted : mode == AlignCentre ? (length - wanted) / 2 : 0;
    if (in.substr(from, wanted) != out) {
      std::fprintf(stderr, "justify: not the piece from %zu (mode %u)\n", from + 1, mode);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t HeaderSize = 7;
  if (size < HeaderSize) return 0;
  const auto flags = static_cast<uint16_t>(data[0] | data[1] << 8);
  const auto pad = static_cast<char>(data[2]);
  const auto width = static_cast<uint16_t>(data[3] | data[4] << 8);
  const auto mode = static_cast<uint16_t>(data[5] | data[6] << 8);
  const std::size_t length = std::min<std::size_t>(size - HeaderSize, 255);
  const Text text(std::string_view(reinterpret_cast<const char*>(data + HeaderSize), length));
  CheckCleanUp(text, flags);
  CheckJustify(text, pad, width, mode);
  // Short widths are where the cut happens; the same text in a field of a few columns.
  CheckJustify(text, pad, static_cast<uint16_t>(width % 16), mode);
  return 0;
}
