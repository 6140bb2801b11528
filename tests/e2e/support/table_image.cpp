/*
 * Models the table file as a byte string: four tables laid end to end, in entries of a 7-byte name
 * and one operand byte. LayoutOf gives each table's place and screen texts, and the readers and
 * SetEntry find their bytes through EntryOffset. The fixture is built with SetEntry, while
 * CellText turns an entry back into what the grid shows.
 */
#include "support/table_image.h"

#include <cstdio>

namespace e2e {

namespace {

// Each table starts where the one before it ends: 256 entries of 8 bytes reach 0x0800, and 128
// more reach 0x0C00.
constexpr KindLayout Layouts[4] = {
    {256, 0x0000, 0x00, "***_", "Ycode instructions", 50,
     "  1) Edit Ycode instruction mnemonics."},
    {128, 0x0800, 0x00, "LYC_", "Long Ycode instructions", 48, "  2) Edit Long Ycode mnemonics"},
    {64, 0x0C00, 0x00, "Std_", "Std proc/func names", 50, "  3) Edit Std proc/func names"},
    {128, 0x0E00, 0x80, "FP__", "FP instructions", 50, "  4) Edit Real (FP) instructions"},
};

// Operand kinds that have a label, 0 (none) first.
constexpr int NamedKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 15};
constexpr int NamedKindCount = sizeof NamedKinds / sizeof NamedKinds[0];

}  // namespace

// kind runs from 1 to 4 and is not checked.
const KindLayout& LayoutOf(int kind) { return Layouts[kind - 1]; }

int EntryOffset(int kind, int index) { return LayoutOf(kind).fileOffset + index * EntrySize; }

std::string EntryName(std::string_view image, int kind, int index) {
  return std::string(image.substr(EntryOffset(kind, index), 7));
}

unsigned char EntryOperands(std::string_view image, int kind, int index) {
  return static_cast<unsigned char>(image[EntryOffset(kind, index) + 7]);
}

void SetEntry(std::string& image, int kind, int index, std::string_view name,
              unsigned char operands) {
  // Longer names are cut and shorter ones padded with spaces, so the replacement is always 7 bytes
  // and later entries do not move.
  std::string padded(name.substr(0, 7));
  padded.resize(7, ' ');
  image.replace(EntryOffset(kind, index), 7, padded);
  image[EntryOffset(kind, index) + 7] = static_cast<char>(operands);
}

std::string TwoHexDigits(int value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
  return digits;
}

// Entry 0 of kind 4 gives "FP__80 ": prefix, number and space fill the 7 name bytes.
std::string ClearedName(int kind, int index) {
  return LayoutOf(kind).clearPrefix + TwoHexDigits(index + LayoutOf(kind).numberOffset) + " ";
}

std::string FixtureTable() {
  static constexpr char KindLetter[4] = {'y', 'L', 's', 'f'};
  static constexpr std::string_view Tail = "qrstu";
  std::string image(TableFileSize, '\0');
  for (int kind = 1; kind <= 4; ++kind) {
    for (int index = 0; index < LayoutOf(kind).entries; ++index) {
      std::string name = KindLetter[kind - 1] + TwoHexDigits(index) +
                         std::string(Tail.substr(0, index % 5));
      // The first operand changes with every entry and the second after every 11, so 121 entries
      // go through all pairs. Entry 12 of kind 1 gets 1 and 2, stored as 0x12.
      int first = NamedKinds[index % NamedKindCount];
      int second = NamedKinds[(index / NamedKindCount + kind) % NamedKindCount];
      SetEntry(image, kind, index, name, static_cast<unsigned char>(first << 4 | second));
    }
  }
  return image;
}

std::string OperandLabel(int kind) {
  static const char* const Labels[16] = {"",  "byte", "Dwrd", "word", "big", "set",
                                         "rel", "rel+", "rel-", "",     "ASM", "",
                                         "",    "",     "",     "spec"};
  return Labels[kind & 15];
}

std::string CellText(std::string_view name, unsigned char operands) {
  int first = operands >> 4, second = operands & 15;
  std::string text(name.substr(0, 7));
  text += ' ';
  std::string operandText;
  if (first != 0) operandText = OperandLabel(first);
  // A second operand shows only after a first: 0x12 gives "byte,Dwrd", but 0x03 gives blanks. Two
  // labels of 4 and the comma just fill the 9 columns.
  if (first != 0 && second != 0) operandText += "," + OperandLabel(second);
  operandText.resize(9, ' ');
  return text + operandText;
}

std::string FixtureTableWithStdCleared() {
  std::string table = FixtureTable();
  SetEntry(table, 3, 0, "Std_00", 0);
  return table;
}

}  // namespace e2e
