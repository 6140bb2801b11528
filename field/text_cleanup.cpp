#include "field/text_cleanup.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char Blank = ' ';
constexpr char Tab = '\t';

bool IsWhite(char character) { return character == Blank || character == Tab; }

bool IsQuote(char character) { return character == '\'' || character == '"'; }

// One character of a quote-aware step: appends what the step keeps of it to out. run is the
// step's own state (the blank-run flag of CompressBlanks).
using CharacterStep = void (*)(char character, bool isProtected, bool& run, Text& out);

void Append(Text& out, char character) { out.chars[out.length++] = character; }

void KeepUnlessBlank(char character, bool isProtected, bool&, Text& out) {
  if (isProtected || !IsWhite(character)) Append(out, character);
}

void CompressRun(char character, bool isProtected, bool& run, Text& out) {
  if (isProtected || !IsWhite(character)) {
    Append(out, character);
    run = false;
  } else if (!run) {
    Append(out, Blank);
    run = true;
  }
}

void FoldToUpper(char character, bool isProtected, bool&, Text& out) {
  Append(out, isProtected ? character : AsciiUpper(character));
}

void FoldToLower(char character, bool isProtected, bool&, Text& out) {
  Append(out, isProtected ? character : AsciiLower(character));
}

void KeepUnlessBreak(char character, bool isProtected, bool&, Text& out) {
  const unsigned char code = static_cast<unsigned char>(character);
  const bool lineBreak = code == 0x00 || (code >= 0x0A && code <= 0x0D);
  if (isProtected || !lineBreak) Append(out, character);
}

// Runs a step over the text with a fresh quote state; without ProtectQuoted nothing is
// protected and the quotes are not tracked at all.
Text RunQuoteAware(const Text& text, bool protectQuoted, CharacterStep step) {
  Text out;
  QuoteState quote = Blank;
  bool run = false;
  for (char character : text.View()) {
    const bool isProtected = protectQuoted && TrackQuotes(character, quote);
    step(character, isProtected, run, out);
  }
  return out;
}

Text TrimStart(const Text& text) {
  std::string_view view = text.View();
  while (!view.empty() && IsWhite(view.front())) view.remove_prefix(1);
  return Text(view);
}

Text TrimEnd(const Text& text) {
  std::string_view view = text.View();
  while (!view.empty() && IsWhite(view.back())) view.remove_suffix(1);
  return Text(view);
}

// The steps in the order they run; a step without a character step is one of the trims.
struct CleanUpStep {
  uint16_t flag;
  CharacterStep characterStep;
  Text (*wholeStep)(const Text&);
};

constexpr CleanUpStep CleanUpSteps[] = {
    {RemoveBlanks, KeepUnlessBlank, nullptr},
    {TrimLeading, nullptr, TrimStart},
    {TrimTrailing, nullptr, TrimEnd},
    {CompressBlanks, CompressRun, nullptr},
    {UpperCase, FoldToUpper, nullptr},
    {LowerCase, FoldToLower, nullptr},
    {RemoveBreaks, KeepUnlessBreak, nullptr},
};

}  // namespace

bool TrackQuotes(char character, QuoteState& state) {
  if (IsQuote(character)) {
    if (character == state) {
      state = Blank;
      return false;
    }
    if (state == Blank) {
      state = character;
      return true;
    }
    return true;  // the other kind of quote, inside a stretch
  }
  return IsQuote(state);
}

Text CleanUpText(Text text, uint16_t flags) {
  const bool protectQuoted = (flags & ProtectQuoted) != 0;
  for (const CleanUpStep& step : CleanUpSteps) {
    if ((flags & step.flag) == 0) continue;
    text = step.characterStep != nullptr ? RunQuoteAware(text, protectQuoted, step.characterStep)
                                         : step.wholeStep(text);
  }
  return text;
}

Text JustifyText(Text text, char pad, uint16_t width, uint16_t mode) {
  const int resultWidth = std::min<int>(width, 255);
  const int length = text.length;
  Text result;
  result.length = static_cast<uint8_t>(resultWidth);
  std::memset(result.chars, pad, resultWidth);

  // Where the text goes in the result when it fits, else where the kept part of it starts.
  int into = 0;
  int from = 0;
  if (mode == AlignRight) {
    into = std::max(resultWidth - length, 0);
    from = std::max(length - resultWidth, 0);
  } else if (mode == AlignCentre) {
    into = std::max((resultWidth - length) / 2, 0);
    from = std::max((length - resultWidth) / 2, 0);
  }
  std::memcpy(result.chars + into, text.chars + from, std::min(length, resultWidth));
  return result;
}
