#include "field/text_cleanup.h"

#include <algorithm>
#include <cstring>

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
