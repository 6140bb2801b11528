/*
 * Holds the shared table store and operand labels, and works out where each table's 8-byte entries
 * lie in the image. The lookups, default entries and fill all draw on the rows of Layouts. The
 * labels carry text only once BuildOperandLabels has run, and lose it in ResetTableStore.
 */
#include "table/table_store.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// Each offset is the one before plus 8 bytes an entry: 0x0800 + 128 * 8 = 0x0C00. The last table
// ends at 4608, the image's size.
constexpr std::array<TableLayout, TableKindCount> Layouts = {{
    {256, 255, 0x00, 0x0000, "Ycode instructions", "***_"},
    {128, 127, 0x00, 0x0800, "Long Ycode instructions", "LYC_"},
    {64, 63, 0x00, 0x0C00, "Std proc/func names", "Std_"},
    {128, 127, 0x80, 0x0E00, "FP instructions", "FP__"},
}};

struct NamedLabel {
  OperandKind operandKind;
  std::string_view label;
};

constexpr NamedLabel NamedLabels[] = {
    {1, "byte"}, {2, "Dwrd"}, {3, "word"}, {4, "big"}, {5, "set"},
    {6, "rel"},  {7, "rel+"}, {8, "rel-"}, {10, "ASM"}, {15, "spec"},
};

}  // namespace

TableStore Store;
OperandLabel OperandLabels[16];

bool IsTableKind(int number) { return number >= 1 && number <= TableKindCount; }

const TableLayout& LayoutOf(TableKind tableKind) { return Layouts[tableKind - 1]; }

MnemonicEntry* FirstEntryOf(TableKind tableKind) { return Store.entries + LayoutOf(tableKind).fileOffset / 8; }

EntryPlace PlaceOfEntry(int position) {
  // Searches from the last table down for one starting at or before position: 400 is below table
  // 4's start, 448, but past table 3's, 384, giving table 3, index 16.
  TableKind tableKind = TableKindCount;
  while (tableKind > 1 && LayoutOf(tableKind).fileOffset / 8 > position) --tableKind;
  return {tableKind, position - LayoutOf(tableKind).fileOffset / 8};
}

std::string_view OperandKindName(OperandKind operandKind) {
  for (const NamedLabel& named : NamedLabels)
    if (named.operandKind == operandKind) return named.label;
  return {};
}

void BuildOperandLabels() {
  // Every kind first gets a placeholder; the named ones are then overwritten, so 0, 9 and 11 to 14
  // keep it.
  for (OperandKind operandKind = 0; operandKind < 16; ++operandKind) {
    const Text hex = HexText(operandKind, 1);
    OperandLabels[operandKind] = std::string("\a") + std::string(hex.View()) + "?";
  }
  for (const NamedLabel& named : NamedLabels) OperandLabels[named.operandKind] = named.label;
}

MnemonicEntry DefaultEntry(TableKind tableKind, int index) {
  const TableLayout& layout = LayoutOf(tableKind);
  MnemonicEntry entry;
  std::memcpy(entry.name, layout.clearPrefix, 4);
  // Index 5 of table 4 gives 5 + 0x80 = 0x85, hence FP__85 and a blank. No table's sum passes 255,
  // so two digits suffice.
  const auto number = static_cast<uint32_t>(index + layout.numberOffset);
  entry.name[4] = HexDigit(number >> 4);
  entry.name[5] = HexDigit(number);
  entry.name[6] = ' ';
  entry.operands = 0;
  return entry;
}

void FillDefaultTable(TableImage& image) {
  for (TableKind tableKind = 1; tableKind <= TableKindCount; ++tableKind) {
    const TableLayout& layout = LayoutOf(tableKind);
    for (int index = 0; index < layout.entryCount; ++index)
      image.entries[layout.fileOffset / 8 + index] = DefaultEntry(tableKind, index);
  }
}

void ResetTableStore() {
  Store = TableStore{};
  for (OperandLabel& label : OperandLabels) label = OperandLabel();
}
