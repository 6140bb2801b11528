// An entry's name as reports write it and as commands read it: "1:05" and "1 05", the
// opcode in either case, every other text refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "table/entry_name.h"
#include "table/table_store.h"

namespace {

int PositionOf(int table, int opcode) {
  const TableLayout& layout = LayoutOf(TableKind(table));
  return layout.fileOffset / 8 + opcode - layout.numberOffset;
}

struct NameCase {
  const char* text;
  std::optional<int> position;
};

class EntryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, ReadsTheFormsOfAnEntry) {
  const NameCase& c = GetParam();
  EXPECT_EQ(EntryOfName(c.text), c.position) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EntryNameTest,
    ::testing::Values(
        NameCase{"1:05", PositionOf(1, 0x05)}, NameCase{"1 05", PositionOf(1, 0x05)},
        NameCase{"4:8f", PositionOf(4, 0x8F)}, NameCase{"4 8F", PositionOf(4, 0x8F)},
        NameCase{"2:7f", PositionOf(2, 0x7F)}, NameCase{"3:3F", PositionOf(3, 0x3F)},
        NameCase{"4:FF", PositionOf(4, 0xFF)}, NameCase{"4:80", PositionOf(4, 0x80)},
        // table 2 holds 00 to 7F, table 3 00 to 3F, table 4 80 to FF; there are four tables
        NameCase{"4:7F", std::nullopt}, NameCase{"2:80", std::nullopt},
        NameCase{"3:40", std::nullopt}, NameCase{"5:00", std::nullopt},
        NameCase{"0:00", std::nullopt}, NameCase{"1:5", std::nullopt},
        NameCase{"1:005", std::nullopt}, NameCase{"1-05", std::nullopt},
        NameCase{"1  05", std::nullopt}, NameCase{" 1:05", std::nullopt},
        NameCase{"1:0g", std::nullopt}, NameCase{"1\t05", std::nullopt}, NameCase{"", std::nullopt},
        NameCase{"105", std::nullopt}));

// Every entry's name reads back as that entry, in the form "T:HH" with upper-case digits.
TEST(EntryNameRoundTrip, EveryEntryReadsBack) {
  for (int position = 0; position < StoreEntryCount; ++position) {
    const std::string name = EntryName(position);
    ASSERT_EQ(name.size(), 4u);
    EXPECT_EQ(name[1], ':');
    EXPECT_EQ(name.find_first_of("abcdef"), std::string::npos) << name;
    EXPECT_EQ(EntryOfName(name), position) << name;
  }
  EXPECT_EQ(EntryName(PositionOf(1, 0x05)), "1:05");
  EXPECT_EQ(EntryName(PositionOf(4, 0x8F)), "4:8F");
}

}  // namespace
