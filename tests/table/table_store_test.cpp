/*
 * Holds the table store to its compile-time and run-time rules. The static assertions turn a
 * mix-up of table kinds, operand kinds and plain ints into a build error. At run time, one test
 * rebuilds the shared OperandLabels, a parameterised suite compares layouts and their places
 * inside Store with literal numbers, and the closing tests reject other table numbers and walk the
 * layouts to show that they fill the image without a gap.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "table/table_store.h"

namespace {

// A table where an operand kind is meant, either where a number is, does not compile.
static_assert(!std::is_convertible_v<int, TableKind> && !std::is_convertible_v<int, OperandKind>);
static_assert(!std::is_convertible_v<TableKind, OperandKind> && !std::is_convertible_v<OperandKind, TableKind>);
static_assert(!std::is_convertible_v<TableKind, int> && !std::is_convertible_v<OperandKind, int>);
static_assert(!std::is_invocable_v<decltype(&LayoutOf), OperandKind> && !std::is_invocable_v<decltype(&LayoutOf), int>);
static_assert(!std::is_invocable_v<decltype(&OperandKindName), TableKind> &&
              !std::is_invocable_v<decltype(&OperandKindName), int>);
static_assert(!std::is_invocable_v<decltype(&DefaultEntry), int, int>);

TEST(OperandLabelsTest, EveryCodeHasItsLabel) {
  // The escape \a is one character, so "\a0B?" is four: a bell, then 0, B and ?. Codes 0, 9 and 11
  // to 14 carry their own number in hex this way.
  const char* const expected[16] = {"\a00?", "byte", "Dwrd", "word", "big",   "set",
                                    "rel",   "rel+", "rel-", "\a09?", "ASM",  "\a0B?",
                                    "\a0C?", "\a0D?", "\a0E?", "spec"};
  // The labels are shared state, so junk goes in first: a code that the build skipped could not
  // pass on a label left from an earlier call.
  for (OperandLabel& label : OperandLabels) label = "junk";
  BuildOperandLabels();
  for (int code = 0; code < 16; ++code) {
    EXPECT_EQ(OperandLabels[code].String(), expected[code]) << "code " << code;
  }
}

struct LayoutCase {
  int tableKind;  // the table's number, as the menu gives it
  int entryCount;
  int lastIndex;
  // The opcode of index 0: with 0x80, the 128 entries of table 4 run from 80 to FF.
  int numberOffset;
  int fileOffset;
  const char* title;
  const char* clearPrefix;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, TableKindHasItsLayoutAndTableInTheStore) {
  const LayoutCase& expected = GetParam();
  ASSERT_TRUE(IsTableKind(expected.tableKind));
  const TableLayout& layout = LayoutOf(TableKind(expected.tableKind));
  EXPECT_EQ(layout.entryCount, expected.entryCount);
  EXPECT_EQ(layout.lastIndex, expected.lastIndex);
  EXPECT_EQ(layout.numberOffset, expected.numberOffset);
  EXPECT_EQ(layout.fileOffset, expected.fileOffset);
  EXPECT_STREQ(layout.title, expected.title);
  EXPECT_STREQ(layout.clearPrefix, expected.clearPrefix);
  EXPECT_EQ(reinterpret_cast<char*>(FirstEntryOf(TableKind(expected.tableKind))),
            reinterpret_cast<char*>(Store.entries) + expected.fileOffset);
}

INSTANTIATE_TEST_SUITE_P(
    TableKinds, LayoutTest,
    ::testing::Values(
        LayoutCase{1, 256, 255, 0x00, 0x0000, "Ycode instructions", "***_"},
        LayoutCase{2, 128, 127, 0x00, 0x0800, "Long Ycode instructions", "LYC_"},
        LayoutCase{3, 64, 63, 0x00, 0x0C00, "Std proc/func names", "Std_"},
        LayoutCase{4, 128, 127, 0x80, 0x0E00, "FP instructions", "FP__"}));

TEST(LayoutTest, OnlyOneToFourAreTableKinds) {
  for (int number : {-256, -1, 0, 5, 255, 256}) EXPECT_FALSE(IsTableKind(number)) << number;
}

TEST(LayoutTest, TablesFillTheImageBackToBack) {
  int offset = 0;
  for (const TableKind tableKind : TableKinds) {
    EXPECT_EQ(LayoutOf(tableKind).fileOffset, offset) << "table " << tableKind.number;
    EXPECT_EQ(LayoutOf(tableKind).lastIndex + 1, LayoutOf(tableKind).entryCount);
    // Eight bytes an entry: the tables start at 0, 2048, 3072 and 3584, and the walk ends at 576 *
    // 8 = 4608.
    offset += LayoutOf(tableKind).entryCount * 8;
  }
  EXPECT_EQ(offset, TableFileSize);
}

}  // namespace
