// Which entries changed, and the three-way merge entry by entry.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "table/entry_changes.h"

namespace {

TableImage DefaultTable() {
  TableImage image;
  FillDefaultTable(image);
  return image;
}

// The array reference takes only a literal of exactly seven characters plus its ending zero, so a
// name not padded to full width fails to compile. The zero is not copied.
MnemonicEntry Entry(const char (&name)[8], uint8_t operands) {
  MnemonicEntry entry;
  std::memcpy(entry.name, name, 7);
  entry.operands = operands;
  return entry;
}

TEST(ChangedEntriesTest, NameOrOperandsDifferingInFileOrder) {
  const TableImage before = DefaultTable();
  TableImage after = before;
  EXPECT_TRUE(ChangedEntries(before, after).empty());
  // The entries are changed from last to first, so the ascending result shows that the order comes
  // from the table and not from the edits. 0 and 575 are the two ends of the 576 entries.
  after.entries[575].operands = 0x01;
  after.entries[0].name[6] = 'X';
  after.entries[300] = Entry("JMP    ", 0x78);
  EXPECT_EQ(ChangedEntries(before, after), (std::vector<int>{0, 300, 575}));
}

struct MergeCase {
  const char* what;
  MnemonicEntry base, ours, theirs, merged;
  bool conflict;
};

void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.what; }

const MnemonicEntry Base = Entry("JMP    ", 0x10);
const MnemonicEntry Ours = Entry("JUMP   ", 0x10);
const MnemonicEntry Theirs = Entry("JP     ", 0x78);
// Has the name of Base and differs in the operands alone, while Ours differs in the name alone.
const MnemonicEntry TheirOperands = Entry("JMP    ", 0x78);

class MergeEntriesTest : public ::testing::TestWithParam<MergeCase> {};

// The case at one entry of tables that are otherwise alike; no other entry moves.
TEST_P(MergeEntriesTest, OneEntry) {
  const MergeCase& c = GetParam();
  constexpr int Position = 460;
  TableImage base = DefaultTable(), ours = base, theirs = base, merged;
  // Fills the result with a pattern first, so that an entry MergeEntries failed to write would
  // show as a difference from ours below.
  std::memset(&merged, 0xA5, sizeof merged);
  base.entries[Position] = c.base;
  ours.entries[Position] = c.ours;
  theirs.entries[Position] = c.theirs;
  const std::vector<int> conflicts = MergeEntries(base, ours, theirs, merged);
  EXPECT_EQ(conflicts, c.conflict ? std::vector<int>{Position} : std::vector<int>{});
  EXPECT_TRUE(merged.entries[Position] == c.merged);
  EXPECT_EQ(ChangedEntries(ours, merged), (c.merged == c.ours ? std::vector<int>{} : std::vector<int>{Position}));
}

// In the last case the values swap roles: base and theirs both hold Ours, so the return to Base is
// the only change and wins without a conflict.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeEntriesTest,
    ::testing::Values(MergeCase{"unchanged", Base, Base, Base, Base, false},
                      MergeCase{"ours only", Base, Ours, Base, Ours, false},
                      MergeCase{"theirs only", Base, Base, Theirs, Theirs, false},
                      MergeCase{"both alike", Base, Theirs, Theirs, Theirs, false},
                      MergeCase{"both differently", Base, Ours, Theirs, Ours, true},
                      // One entry is one unit: a name here and operands there still clash.
                      MergeCase{"name and operands", Base, Ours, TheirOperands, Ours, true},
                      MergeCase{"ours back to base", Ours, Base, Ours, Base, false}));

TEST(MergeEntriesTest, ConflictsInFileOrderBesideCleanChanges) {
  const TableImage base = DefaultTable();
  TableImage ours = base, theirs = base, merged;
  // The positions are out of order on purpose; the conflicts must still come back as 3, 260, 500.
  for (const int position : {500, 3, 260}) {
    ours.entries[position] = Ours;
    theirs.entries[position] = Theirs;
  }
  ours.entries[10] = Ours;
  theirs.entries[11] = Theirs;
  EXPECT_EQ(MergeEntries(base, ours, theirs, merged), (std::vector<int>{3, 260, 500}));
  // A conflict keeps our entry, so the expected table is ours plus the one change that only theirs
  // made, at 11.
  TableImage expected = ours;
  expected.entries[11] = Theirs;
  EXPECT_TRUE(ChangedEntries(expected, merged).empty());
}

}  // namespace
