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

// The number of one of the four opcode tables, 1 to 4.
using TableKind = int;
// What an operand of an entry is, 0 to 15: one nibble of the operand byte.
using OperandKind = int;

constexpr int TableKindCount = 4;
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
extern OperandLabel OperandLabels[16];
void BuildOperandLabels();

// The store and the labels as before start-up: every byte 0, unchanged, no label built.
void ResetTableStore();
