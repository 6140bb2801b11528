#pragma once
// Tidying and justifying a field's text on acceptance.
#include <cstdint>

#include "platform/text/text.h"

enum FieldFlags : uint16_t {
  RemoveBlanks = 0x0001,
  TrimLeading = 0x0002,
  TrimTrailing = 0x0004,
  CompressBlanks = 0x0008,
  ProtectQuoted = 0x0010,
  UpperCase = 0x0020,
  LowerCase = 0x0040,
  RemoveBreaks = 0x0080,
  JustifyLeft = 0x0100,
  JustifyRight = 0x0200,
  ZeroFill = 0x0400,
  BeepAtEnd = 0x0800,
  AcceptAtEnd = 0x1000,
};

// The quote that opened the stretch being read, or a blank outside quotes.
using QuoteState = char;

enum JustifyMode : uint16_t {
  AlignLeft = 0,  // and every value other than the two below
  AlignRight = 1,
  AlignCentre = 2,
};

// Only the bits 0x0001-0x0080 are looked at; the result is never longer than the text.
Text CleanUpText(Text text, uint16_t flags);
// A text of exactly width characters (255 when width is larger).
Text JustifyText(Text text, char pad, uint16_t width, uint16_t mode);
// Whether the character is protected, updating the quote state.
bool TrackQuotes(char character, QuoteState& state);
