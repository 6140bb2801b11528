/*
 * Turns an entry's position into its short name and back; both ways apply the layout's
 * numberOffset, here through EntryAddress and PositionOfOpcode.
 */
#include "table/entry_name.h"

#include "table/listing_notation.h"

std::string EntryName(int position) {
  std::string name = EntryAddress(position);
  name[1] = ':';
  return name;
}

std::optional<int> PositionOfOpcode(TableKind tableKind, std::string_view digits) {
  if (digits.size() != 2) return std::nullopt;
  const int high = HexDigitValue(digits[0]), low = HexDigitValue(digits[1]);
  if (high < 0 || low < 0) return std::nullopt;
  const TableLayout& layout = LayoutOf(tableKind);
  // With a numberOffset of 128, "8F" gives 143 - 128 = 15, while "7F" gives -1 and is refused.
  const int index = high * 16 + low - layout.numberOffset;
  if (index < 0 || index >= layout.entryCount) return std::nullopt;
  return layout.fileOffset / 8 + index;
}

std::optional<int> EntryOfName(std::string_view text) {
  if (text.size() != 4 || (text[1] != ':' && text[1] != ' ') || !IsTableKind(text[0] - '0'))
    return std::nullopt;
  return PositionOfOpcode(TableKind(text[0] - '0'), text.substr(2));
}
