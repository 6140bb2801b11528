#include "table/table_store.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::array<TableLayout, TableKindCount> Layouts = {{
    {256, 255, 0x00, 0x0000, "Ycode instructions", "***_"},
    {128, 127, 0x00, 0x0800, "Long Ycode instructions", "LYC_"},
    {64, 63, 0x00, 0x0C00, "Std proc/func names", "Std_"},
    {128, 127, 0x80, 0x0E00, "FP instructions", "FP__"},
}};

struct NamedLabel {
  int code;
  std::string_view label;
};

constexpr NamedLabel NamedLabels[] = {
    {1, "byte"}, {2, "Dwrd"}, {3, "word"}, {4, "big"}, {5, "set"},
    {6, "rel"},  {7, "rel+"}, {8, "rel-"}, {10, "ASM"}, {15, "spec"},
};

}  // namespace

TableStore Store;
OperandLabel OperandLabels[16];

bool IsTableKind(int kind) { return kind >= 1 && kind <= TableKindCount; }

const TableLayout& LayoutOfKind(int kind) { return Layouts[kind - 1]; }

MnemonicTable TableOfKind(int kind) { return Store.entries + LayoutOfKind(kind).fileOffset / 8; }

EntryPlace PlaceOfEntry(int position) {
  int kind = TableKindCount;
  while (kind > 1 && LayoutOfKind(kind).fileOffset / 8 > position) --kind;
  return {kind, position - LayoutOfKind(kind).fileOffset / 8};
}

std::string_view OperandKindName(int code) {
  for (const NamedLabel& named : NamedLabels)
    if (named.code == code) return named.label;
  return {};
}

void BuildOperandLabels() {
  for (int code = 0; code < 16; ++code) {
    const Text hex = HexText(code, 1);
    OperandLabels[code] = std::string("\a") + std::string(hex.View()) + "?";
  }
  for (const NamedLabel& named : NamedLabels) OperandLabels[named.code] = named.label;
}

MnemonicEntry DefaultEntry(int kind, int index) {
  const TableLayout& layout = LayoutOfKind(kind);
  MnemonicEntry entry;
  std::memcpy(entry.name, layout.clearPrefix, 4);
  std::memcpy(entry.name + 4, HexText(static_cast<uint32_t>(index + layout.numberOffset), 1).chars, 2);
  entry.name[6] = ' ';
  entry.operands = 0;
  return entry;
}

void FillDefaultTable(TableImage& image) {
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    const TableLayout& layout = LayoutOfKind(kind);
    for (int index = 0; index < layout.entryCount; ++index)
      image.entries[layout.fileOffset / 8 + index] = DefaultEntry(kind, index);
  }
}

void ResetTableStore() {
  Store = TableStore{};
  for (OperandLabel& label : OperandLabels) label = OperandLabel();
}
