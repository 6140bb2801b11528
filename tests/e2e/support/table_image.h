#pragma once
// The table file as bytes: its layout, entries, a fixture table and the text the grid
// shows for an entry.
#include <string>
#include <string_view>

namespace e2e {

inline constexpr int TableFileSize = 4608;
inline constexpr int EntrySize = 8;

struct KindLayout {
  int entries;
  int fileOffset;
  int numberOffset;
  const char* clearPrefix;
  const char* title;
  int titleWidth;  // the title ends in this column
  const char* menuLine;
};

const KindLayout& LayoutOf(int kind);  // kind 1 to 4
int EntryOffset(int kind, int index);
std::string EntryName(std::string_view image, int kind, int index);
unsigned char EntryOperands(std::string_view image, int kind, int index);
// name is padded with blanks (or cut) to 7 bytes.
void SetEntry(std::string& image, int kind, int index, std::string_view name,
              unsigned char operands);
// The name the clear command gives an entry: prefix, two hex digits, one blank.
std::string ClearedName(int kind, int index);
std::string TwoHexDigits(int value);

// A full table unlike the program's default one: every name differs from its neighbours
// and from the cleared form, and the operand kinds cycle through every named label.
std::string FixtureTable();

// The fixture table after ClearAndAskToSave's change: entry 0 of the Std table cleared.
std::string FixtureTableWithStdCleared();

// The label the grid shows for a named operand kind (empty for 0).
std::string OperandLabel(int kind);
// The 17 columns of an entry's cell: the name, a blank and the operand text, as screen
// bytes. Only for operand kinds with names.
std::string CellText(std::string_view name, unsigned char operands);

}  // namespace e2e
