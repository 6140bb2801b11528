/*
 * Holds the one global table store and works out where each table and entry lies in it. Everything
 * rests on Layouts: its byte offsets, divided by the 8 bytes of an entry, turn a table and index
 * into a position and back, and its prefixes and number offsets shape the default names.
 */
#include "table/table_store.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// Each fileOffset is the end of the table before: 256 * 8 = 0x0800, plus 128 * 8 = 0x0C00, plus 64
// * 8 = 0x0E00; the last 128 entries end at 4608.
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
    {OperandKind(1), "byte"}, {OperandKind(2), "Dwrd"}, {OperandKind(3), "word"}, {OperandKind(4), "big"},
    {OperandKind(5), "set"},  {OperandKind(6), "rel"},  {OperandKind(7), "rel+"}, {OperandKind(8), "rel-"},
    {OperandKind(10), "ASM"}, {OperandKind(15), "spec"},
};

}  // namespace

TableStore Store;
OperandLabel OperandLabels[OperandKindCount];

bool IsTableKind(int number) { return number >= 1 && number <= TableKindCount; }

// Indexes without a check, so a number from outside must pass IsTableKind first.
const TableLayout& LayoutOf(TableKind tableKind) { return Layouts[tableKind.number - 1]; }

MnemonicEntry* FirstEntryOf(TableKind tableKind) { return Store.entries + LayoutOf(tableKind).fileOffset / 8; }

// Walks back from the last table to the first one starting at or before position. Position 400
// lies before table 4 (448) but past the start of table 3 (384), giving table 3, index 16.
EntryPlace PlaceOfEntry(int position) {
  int number = TableKindCount;
  while (number > 1 && LayoutOf(TableKind(number)).fileOffset / 8 > position) --number;
  return {TableKind(number), position - LayoutOf(TableKind(number)).fileOffset / 8};
}

std::string_view OperandKindName(OperandKind operandKind) {
  for (const NamedLabel& named : NamedLabels)
    if (named.operandKind == operandKind) return named.label;
  return {};
}

// Every code first gets a placeholder, then the named ones are overwritten, so the loops cannot
// change places. Code 9 keeps its placeholder; code 15 ends as "spec".
void BuildOperandLabels() {
  for (int code = 0; code < OperandKindCount; ++code) {
    const Text hex = HexText(static_cast<uint32_t>(code), 1);
    OperandLabels[code] = std::string("\a") + std::string(hex.View()) + "?";
  }
  for (const NamedLabel& named : NamedLabels) OperandLabels[named.operandKind.code] = named.label;
}

MnemonicEntry DefaultEntry(TableKind tableKind, int index) {
  const TableLayout& layout = LayoutOf(tableKind);
  MnemonicEntry entry;
  std::memcpy(entry.name, layout.clearPrefix, 4);
  // For FP index 5 this is 0x85, giving "FP__85 ". The highest, 127 + 0x80 = 255, still fits two
  // digits.
  const auto number = static_cast<uint32_t>(index + layout.numberOffset);
  entry.name[4] = HexDigit(number >> 4);
  entry.name[5] = HexDigit(number);
  entry.name[6] = ' ';
  entry.operands = 0;
  return entry;
}

void FillDefaultTable(TableImage& image) {
  for (const TableKind tableKind : TableKinds) {
    const TableLayout& layout = LayoutOf(tableKind);
    for (int index = 0; index < layout.entryCount; ++index)
      image.entries[layout.fileOffset / 8 + index] = DefaultEntry(tableKind, index);
  }
}

void ResetTableStore() {
  Store = TableStore{};
  for (OperandLabel& label : OperandLabels) label = OperandLabel();
}
