#pragma once
// The four opcode tables in one 4608-byte image, byte for byte the table file, with the
// operand kinds' labels and the change flag.
#include <cstdint>
#include <string_view>

#include "platform/text/text.h"

struct MnemonicEntry {
  char name[7];      // padded with blanks, no terminator
  uint8_t operands;  // high nibble first OperandKind, low nibble second
  bool operator==(const MnemonicEntry&) const = default;
};
static_assert(sizeof(MnemonicEntry) == 8);

constexpr int TableKindCount = 4;

// The number of one of the four opcode tables, 1 to 4, and what an operand of an entry is,
// 0 to 15 (one nibble of the operand byte): types of their own, made from a number only on
// purpose, so that neither stands where the other, an index or a byte is meant.
struct TableKind {
  int number;
  constexpr explicit TableKind(int tableNumber) : number(tableNumber) {}
  constexpr bool operator==(const TableKind&) const = default;
};
struct OperandKind {
  uint8_t code;
  constexpr explicit OperandKind(int nibble) : code(static_cast<uint8_t>(nibble)) {}
  constexpr bool operator==(const OperandKind&) const = default;
};

// The four tables in file order.
inline constexpr TableKind TableKinds[TableKindCount] = {TableKind(1), TableKind(2), TableKind(3), TableKind(4)};
constexpr int OperandKindCount = 16;
// Every operand kind, 0 to 15.
inline constexpr OperandKind OperandKinds[OperandKindCount] = {
    OperandKind(0), OperandKind(1), OperandKind(2),  OperandKind(3),  OperandKind(4),  OperandKind(5),
    OperandKind(6), OperandKind(7), OperandKind(8),  OperandKind(9),  OperandKind(10), OperandKind(11),
    OperandKind(12), OperandKind(13), OperandKind(14), OperandKind(15)};
constexpr OperandKind NoOperand = OperandKinds[0];
// The operand kinds of an operand byte: the high nibble first, the low one second.
constexpr OperandKind FirstOperandKind(uint8_t operands) { return OperandKind(operands >> 4); }
constexpr OperandKind SecondOperandKind(uint8_t operands) { return OperandKind(operands & 0x0F); }
constexpr uint8_t OperandByteOf(OperandKind first, OperandKind second) {
  return static_cast<uint8_t>(first.code << 4 | second.code);
}
constexpr int TableFileSize = 4608;
constexpr int StoreEntryCount = TableFileSize / 8;

struct TableLayout {
  int entryCount;
  uint16_t lastIndex;
  uint16_t numberOffset;
  int fileOffset;           // bytes, in the file and the store
  const char* title;        // the table's name, as the grid and the listing show it
  const char* clearPrefix;  // exactly 4 characters
};

// The layout of a table; tableKind must lie in 1 to 4.
const TableLayout& LayoutOf(TableKind tableKind);
bool IsTableKind(int number);

// The four tables back to back, byte for byte the table file.
struct TableImage {
  MnemonicEntry entries[StoreEntryCount];
};
static_assert(sizeof(TableImage) == TableFileSize);

// Where an entry of the image (0-575, file order) stands: its TableKind and its index there.
struct EntryPlace {
  TableKind tableKind;
  int index;
};
EntryPlace PlaceOfEntry(int position);

struct TableStore : TableImage {
  bool tablesModified;
};

extern TableStore Store;

// The entry the clear command leaves: the table's prefix, the opcode number in two hex
// digits and a blank, no operands.
MnemonicEntry DefaultEntry(TableKind tableKind, int index);
// Every entry of every table as DefaultEntry gives it.
void FillDefaultTable(TableImage& image);

// The first entry of a table in the store, which is changed in place through it.
MnemonicEntry* FirstEntryOf(TableKind tableKind);

// The grid's name of an operand kind; empty for the operand kinds without one (0, 9, 11-14).
std::string_view OperandKindName(OperandKind operandKind);

using OperandLabel = ShortText<4>;
// Indexed by an operand kind's code.
extern OperandLabel OperandLabels[OperandKindCount];
void BuildOperandLabels();

// The store and the labels as before start-up: every byte 0, unchanged, no label built.
void ResetTableStore();
