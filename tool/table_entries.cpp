/*
 * Answers questions about single entries, from their position or their bytes, by way of the table
 * layouts and default entries.
 */
#include "tool/table_entries.h"

#include "platform/text/mik_glyphs.h"

// An entry takes 8 bytes, so a file offset of 1024 would be position 128.
int FirstPositionOf(TableKind tableKind) { return LayoutOf(tableKind).fileOffset / 8; }

int OpcodeOfPosition(int position) {
  const EntryPlace place = PlaceOfEntry(position);
  return place.index + LayoutOf(place.tableKind).numberOffset;
}

std::string_view TrimmedName(const MnemonicEntry& entry) {
  const std::string_view name(entry.name, sizeof entry.name);
  // For a name of blanks alone, npos + 1 wraps to 0 and the view is empty.
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

bool IsFreeEntry(const TableImage& image, int position) {
  const EntryPlace place = PlaceOfEntry(position);
  return image.entries[position] == DefaultEntry(place.tableKind, place.index);
}

std::string MikText(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) text += MikGlyphs[static_cast<unsigned char>(byte)];
  return text;
}

bool IsPlainName(std::string_view bytes) {
  for (const char byte : bytes)
    if (byte < 0x20 || byte > 0x7E) return false;
  return true;
}
