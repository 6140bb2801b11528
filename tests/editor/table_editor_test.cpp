// The table editor's command loop, driven by scripted keys.
#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "editor_fixture.h"

namespace {

// Runs the whole table editor on scripted keys and reads the result back from the emulated screen,
// the stored tables and the tone count. RunEditor returns true when the editor is still waiting
// for a key after the script, and false when it has ended. The selected entry is not read from the
// editor but worked out from the single highlighted band, its column and row, and the number at
// the left of the first grid row. Tests that compare two runs call Start between them, so that
// both begin alike.
constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
                  Down = 0x50, PgDn = 0x51, F1 = 0x3B, Ins = 0x52, Del = 0x53, CtrlLeft = 0x73,
                  CtrlRight = 0x74, CtrlEnd = 0x75, CtrlHome = 0x77;
// Extended keys whose scan codes equal a command character: 'C', 'c', 'e' and Esc.
constexpr uint8_t F9 = 0x43, CtrlF6 = 0x63, CtrlF8 = 0x65, AltRightBracket = 0x1B;

const std::string IdleStatus = "Clear, <cr> Edit, cursor keys, <esc> quit";

using ScanList = std::vector<uint8_t>;

// The parentheses matter: they ask for count copies of scan, where braces would mean a list of two
// elements.
ScanList Rep(int count, uint8_t scan) { return ScanList(count, scan); }

// Extended keys in one form: 0xE0 from the cursor block, 0x00 from the numeric keypad.
KeyList Extended(const ScanList& scans, uint8_t form) {
  KeyList keys;
  for (uint8_t scan : scans) keys.push_back(MakeKey(scan, form));
  return keys;
}

KeyList Block(const ScanList& scans) { return Extended(scans, CursorBlockCharacter); }

std::string HexByte(int value) {
  char text[4];
  // The mask keeps the result at two digits, which with the terminating zero fit the buffer. An
  // entry number of 184 gives B8.
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// Reads just as many columns as the idle status has; whatever stands further right in the row is
// not compared.
std::string StatusRow() { return ScreenText(1, 25, static_cast<int>(IdleStatus.size())); }

struct MoveCase {
  const char* what;
  int tableKind;  // the table's number, as the menu gives it
  ScanList scans;
  // Index of the highlighted entry after the keys, counted from 0 in rows of four.
  int current;
  // Index of the entry in the first grid row. It is a multiple of 4, and a page shows 18 rows, or
  // 72 entries.
  int top;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << "table " << c.tableKind << ": " << c.what; }

// Leaving a page makes the row of the new entry the first one, but no later than the table's last
// full page. In table 1 with 256 entries that limit is 256 - 72 = 184: Left from 72 gives entry 71
// with top 68, while Down from 213 gives 217 with top 184 instead of 216. Tables 2 and 4 with 128
// entries stop at 56, and table 3 with 64 fits on one page. Moves that would leave the table do
// nothing.
const MoveCase MoveCases[] = {
    {"Up in the first row", 1, {Right, Up}, 1, 0},
    {"Left at entry 0", 1, {Left}, 0, 0},
    {"Down", 1, {Down}, 4, 0},
    {"Right at a row's end", 1, Rep(3, Right) + ScanList{Right}, 4, 0},
    {"Left at a row's start", 1, {Down, Left}, 3, 0},
    {"End from the first page", 1, {End}, 255, 184},
    {"Right at the last entry", 1, {End, Right}, 255, 184},
    {"Down in the last row", 1, {End, Left, Down}, 254, 184},
    {"Up from the last entry", 1, {End, Up}, 251, 184},
    {"Home from the last page", 1, {End, Home}, 0, 0},
    {"Home on the first page", 1, {Down, Right, Home}, 0, 0},
    {"End on the last page", 1, {End, Up, Left, End}, 255, 184},
    {"Down off the first page", 1, Rep(18, Down), 72, 72},
    {"Right off the first page", 1, Rep(17, Down) + Rep(3, Right) + ScanList{Right}, 72, 72},
    {"Up off the page 72-143", 1, Rep(18, Down) + ScanList{Up}, 68, 68},
    {"Left off the page 72-143", 1, Rep(18, Down) + ScanList{Left}, 71, 68},
    {"Down from 213 on the page 144-215", 1, Rep(36, Down) + Rep(17, Down) + ScanList{Right, Down}, 217,
     184},
    {"Down off the first page", 2, Rep(17, Down) + ScanList{Down}, 72, 56},
    {"Down off the first page", 4, Rep(17, Down) + ScanList{Down}, 72, 56},
    {"Right off the first page", 4, Rep(17, Down) + Rep(3, Right) + ScanList{Right}, 72, 56},
    {"Up from the last page", 4, {End, Up, Up, Up}, 115, 56},
    {"End", 3, {End}, 63, 0},
    {"Down in the last row", 3, Rep(20, Down), 60, 0},
    {"every movement in turn", 3, {End, Right, Down, Home, Up, Left}, 0, 0},
    {"PgDn", 1, {PgDn}, 0, 0},
    {"PgUp", 1, Rep(18, Down) + ScanList{PgUp}, 72, 72},
    {"other extended keys", 1, {F1, Ins, Del, CtrlLeft, CtrlRight, CtrlEnd, CtrlHome}, 0, 0},
    {"scan codes that equal command characters", 1, {F9, CtrlF6, CtrlF8, AltRightBracket}, 0, 0},
};

class MovementTest : public EditorTest,
                     public ::testing::WithParamInterface<std::tuple<MoveCase, uint8_t>> {};

TEST_P(MovementTest, MovesTheHighlightAndPagesAsTheTableAllows) {
  const auto& [c, form] = GetParam();
  ASSERT_TRUE(RunEditor(c.tableKind, Extended(c.scans, form)));

  const auto bands = HighlightedBands();
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(NameInBand(bands[0]), FixtureName(TableKind(c.tableKind), c.current));
  EXPECT_EQ(bands[0].first, BandColumns[c.current % 4]);
  // The grid starts in screen row 6. Entry 217 with top 184 lies (217 - 184) / 4 = 8 rows further
  // down, in row 14.
  EXPECT_EQ(bands[0].second, 6 + (c.current - c.top) / 4);
  const int offset = LayoutOf(TableKind(c.tableKind)).numberOffset;
  // The number shown is the index plus the table's offset, so a table whose numbers do not start
  // at 0 still matches.
  EXPECT_EQ(ScreenText(2, 6, 2), HexByte(c.top + offset));
  EXPECT_EQ(ScreenText(6, 6, 7), FixtureName(TableKind(c.tableKind), c.top));
  EXPECT_EQ(StatusRow(), IdleStatus);
  // Moves that are refused at the table's edge are silent too.
  EXPECT_EQ(ToneCount(), 0);
  EXPECT_FALSE(CursorVisible());
}

// Runs each case once with the cursor block's form of the keys and once with the keypad's, because
// the editor must treat both alike.
INSTANTIATE_TEST_SUITE_P(BothKeyForms, MovementTest,
                         ::testing::Combine(::testing::ValuesIn(MoveCases),
                                            ::testing::Values(CursorBlockCharacter, uint8_t{0})));

// Screen writes of a run, counted by the screen's change counter.
struct CostCase {
  const char* what;
  int tableKind;  // the table's number, as the menu gives it
  ScanList moveWithoutRedraw;
  ScanList plainMove;  // reaches the same entry with an ordinary move
};

void PrintTo(const CostCase& c, std::ostream* out) { *out << c.what; }

// Both lists of a pair visit the same entries in the same order, for example 255, 254, 255 in the
// second. A difference in writes can then only come from how the last move is drawn.
const CostCase CostCases[] = {
    {"Home on the first page", 1, {Right, Home}, {Right, Left}},
    {"End with the last entry on the page", 1, {End, Left, End}, {End, Left, Right}},
    {"End in the small table", 3, Rep(15, Down) + ScanList{Right, Right, End},
     Rep(15, Down) + ScanList{Right, Right, Right}},
};

class RedrawTest : public EditorTest, public ::testing::WithParamInterface<CostCase> {
 protected:
  uint64_t WritesOfRun(int tableKind, const ScanList& scans) {
    // Comes before the counter is read, so that the writes of starting over are not counted.
    Start();
    const uint64_t before = ScreenGeneration();
    // EXPECT is needed here because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(RunEditor(tableKind, Block(scans)));
    return ScreenGeneration() - before;
  }
};

TEST_P(RedrawTest, HomeAndEndOnTheShownPageOnlyMoveTheHighlight) {
  const CostCase& c = GetParam();
  const uint64_t jump = WritesOfRun(c.tableKind, c.moveWithoutRedraw);
  // Has to be taken before the next run, which draws over the screen. Rows 6 and 23 are the first
  // and last of the grid.
  const std::string jumpScreen = ScreenRowText(6) + ScreenRowText(23);
  const uint64_t plain = WritesOfRun(c.tableKind, c.plainMove);
  EXPECT_EQ(jump, plain);
  EXPECT_EQ(jumpScreen, ScreenRowText(6) + ScreenRowText(23));
}

INSTANTIATE_TEST_SUITE_P(ShownPage, RedrawTest, ::testing::ValuesIn(CostCases));

TEST_F(EditorTest, HomeFromAnotherPageRedrawsThePage) {
  Start();
  uint64_t start = ScreenGeneration();
  ASSERT_TRUE(RunEditor(1, Block({End, Left})));
  const uint64_t plain = ScreenGeneration() - start;
  Start();
  start = ScreenGeneration();
  ASSERT_TRUE(RunEditor(1, Block({End, Home})));
  // Both runs share the jump to the last page and differ in the second key. The margin of PageSize
  // writes is more than moving the highlight could explain, so the page must have been drawn
  // again.
  EXPECT_GT(ScreenGeneration() - start, plain + PageSize);
  EXPECT_EQ(ScreenText(2, 6, 2), "00");
}

struct SingleMoveCase {
  const char* what;
  int tableKind;  // the table's number, as the menu gives it
  ScanList before;
  uint8_t move;
};

void PrintTo(const SingleMoveCase& c, std::ostream* out) { *out << c.what; }

const SingleMoveCase SingleMoves[] = {
    {"Right from entry 0", 1, {}, Right},      {"Down from entry 0", 1, {}, Down},
    {"Left from entry 5", 1, {Down, Right}, Left}, {"Up from entry 5", 1, {Down, Right}, Up},
    {"End in the small table", 3, {}, End},    {"Home from entry 5", 1, {Down, Right}, Home},
};

class SingleMoveTest : public EditorTest, public ::testing::WithParamInterface<SingleMoveCase> {};

TEST_P(SingleMoveTest, ChangesAtMostTwoBands) {
  const SingleMoveCase& c = GetParam();
  ASSERT_TRUE(RunEditor(c.tableKind, Block(c.before)));
  // A copy, since the next run overwrites the emulated screen.
  const ScreenState before = CurrentScreen();
  Start();
  // Replays the same keys with one more at the end, so the differences between the two screens are
  // the effect of that last move.
  ASSERT_TRUE(RunEditor(c.tableKind, Block(c.before + ScanList{c.move})));
  const ScreenState& after = CurrentScreen();

  int changed = 0;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      changed += before.cells[row][column] == after.cells[row][column] ? 0 : 1;
    }
  }
  EXPECT_GT(changed, 0);
  // One band loses the highlight and one gains it; nothing else on the page may be touched, not
  // even when End jumps from entry 0 to 63.
  EXPECT_LE(changed, 2 * BandWidth);
  EXPECT_EQ(after.cursorColumn, before.cursorColumn);
  EXPECT_EQ(after.cursorRow, before.cursorRow);
  EXPECT_EQ(after.cursorVisible, before.cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(OnThePage, SingleMoveTest, ::testing::ValuesIn(SingleMoves));

TEST_F(EditorTest, MovedHighlightLeavesLightGreyOnBlackBehind) {
  UseConsoleAttribute(0x1E);
  ASSERT_TRUE(RunEditor(1, Block({Right})));
  for (int column = 1; column <= ScreenColumns; ++column) {
    uint8_t expected = 0x1E;
    // The band that was left gets the plain colour, not the console's 0x1E it would have had if it
    // had never been highlighted. Column 23 between the bands and the untouched row 7 keep 0x1E.
    if (column >= 5 && column <= 22) expected = PlainAttribute;
    if (column >= 24 && column <= 41) expected = HighlightAttribute;
    EXPECT_EQ(ScreenAttribute(column, 6), expected) << "column " << column;
  }
  for (int column = 1; column <= ScreenColumns; ++column) {
    EXPECT_EQ(ScreenAttribute(column, 7), 0x1E) << "column " << column;
  }
}

TEST_F(EditorTest, KeysWithoutACommandDoNothing) {
  ASSERT_TRUE(RunEditor(1, {}));
  const ScreenState idle = CurrentScreen();
  Start();
  const KeyList keys = Typed("x1 zQ-+") + KeyList{KeyTab, KeyBackspace, KeyCtrlH,
                                                   MakeKey(0, CursorBlockCharacter)};
  ASSERT_TRUE(RunEditor(1, keys));
  EXPECT_TRUE(CurrentScreen() == idle);
  EXPECT_EQ(ToneCount(), 0);
  // Shows that the keys were really read, so the unchanged screen is not the result of an editor
  // that stopped early.
  EXPECT_EQ(ScriptRemaining(), 0);
  EXPECT_FALSE(Store.tablesModified);
}

struct ClearCase {
  int tableKind;  // the table's number, as the menu gives it
  KeyList keys;  // to the entry, then the clear key
  int index;
  std::string name;
};

void PrintTo(const ClearCase& c, std::ostream* out) { *out << "table " << c.tableKind << " entry " << c.index; }

// The new name ends in the entry's number in hexadecimal: 7 rows down and 3 to the right is 7 * 4
// + 3 = 31, hence 1F. Table 4 counts from 80, so its entry 0 becomes FP__80.
const ClearCase ClearCases[] = {
    {1, Block(Rep(7, Down) + Rep(3, Right)) + Typed("C"), 0x1F, "***_1F "},
    {4, Typed("c"), 0, "FP__80 "},
    {2, Block({End}) + Typed("C"), 0x7F, "LYC_7F "},
    {3, Block(Rep(5, Right)) + Typed("c"), 5, "Std_05 "},
    {1, Block({End}) + Typed("c"), 0xFF, "***_FF "},
};

class ClearTest : public EditorTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, NamesTheEntryByItsNumberAndDropsItsOperands) {
  const ClearCase& c = GetParam();
  MnemonicEntry* table = FirstEntryOf(TableKind(c.tableKind));
  // Gives the entry operands, so that there is something for the clear key to drop.
  table[c.index].operands = 0x13;
  // The neighbour is the entry before, or entry 1 when entry 0 is cleared. It gets the same
  // operands to show that clearing does not spill over.
  table[c.index - (c.index > 0 ? 1 : -1)].operands = 0x13;
  const int neighbour = c.index > 0 ? c.index - 1 : c.index + 1;

  ASSERT_TRUE(RunEditor(c.tableKind, c.keys));

  EXPECT_EQ(EntryName(table[c.index]), c.name);
  EXPECT_EQ(table[c.index].operands, 0);
  EXPECT_TRUE(Store.tablesModified);
  EXPECT_EQ(EntryName(table[neighbour]), FixtureName(TableKind(c.tableKind), neighbour));
  EXPECT_EQ(table[neighbour].operands, 0x13);
  const auto bands = HighlightedBands();
  ASSERT_EQ(bands.size(), 1u);
  // The band starts one column before the name. After the name come the separating blank and nine
  // blanks where operands would stand.
  EXPECT_EQ(ScreenText(bands[0].first + 1, bands[0].second, 17), c.name + " " + std::string(9, ' '));
  EXPECT_EQ(StatusRow(), IdleStatus);
}

INSTANTIATE_TEST_SUITE_P(EachTable, ClearTest, ::testing::ValuesIn(ClearCases));

TEST_F(EditorTest, CursorIsHiddenWhileRunningAndVisibleAfterEsc) {
  ASSERT_TRUE(RunEditor(1, Block({Down})));
  EXPECT_FALSE(CursorVisible());
  Start();
  // False because Esc ends the editor, in contrast to the run above that stops while waiting.
  EXPECT_FALSE(RunEditor(1, Block({Down}) + KeyList{KeyEsc}));
  EXPECT_TRUE(CursorVisible());
  // The grid stays, without the highlight.
  EXPECT_TRUE(HighlightedBands().empty());
  EXPECT_EQ(ScreenText(6, 7, 7), FixtureName(TableKind(1), 4));
  EXPECT_EQ(StatusRow(), IdleStatus);
}

class NoTableTest : public EditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoTableTest, ReturnsAtOnceWithTheScreenAsItWasAndTheCursorVisible) {
  // Three full rows of marks, from row 10 to 12, would reveal clearing or drawing; the cursor is
  // put among them and hidden, so that a change to either shows.
  const std::string marks(ScreenColumns * 3, '*');
  WriteScreen(1, 10, marks.data(), static_cast<int>(marks.size()), 2, 1, CharsWithAttribute);
  SetCursorPosition(7, 11);
  SetCursorHidden(true);
  ScreenState before = CurrentScreen();

  EXPECT_FALSE(RunEditor(static_cast<uint8_t>(GetParam()), {}));

  EXPECT_TRUE(CursorVisible());
  // Visibility is the one difference allowed, so it is adjusted in the snapshot before the whole
  // screen is compared.
  before.cursorVisible = true;
  EXPECT_TRUE(CurrentScreen() == before);
}

INSTANTIATE_TEST_SUITE_P(NumbersOutsideOneToFour, NoTableTest, ::testing::Values(0, 5, 255));

class RenameKeyTest : public EditorTest, public ::testing::WithParamInterface<KeyCode> {};

TEST_P(RenameKeyTest, OpensTheNameFieldOverTheCurrentEntry) {
  ASSERT_TRUE(RunEditor(1, Block({Down, Right}) + KeyList{GetParam()}));
  EXPECT_EQ(ScreenText(1, 25, 40), "Enter new name. <cr> accept, <esc> abort");
  EXPECT_TRUE(CursorVisible());
  // Down and Right select entry 5, whose band starts at column 24 in row 7, so the field opens one
  // column further right.
  EXPECT_EQ(CurrentScreen().cursorColumn, 25);
  EXPECT_EQ(CurrentScreen().cursorRow, 7);
  EXPECT_TRUE(HighlightedBands().empty());
}

INSTANTIATE_TEST_SUITE_P(EnterAndE, RenameKeyTest,
                         ::testing::Values(KeyEnter, KeyKeypadEnter, KeyOfCharacter('E'),
                                           KeyOfCharacter('e')));

}  // namespace

namespace {

TEST_F(EditorTest, RenameOnALaterPageReturnsToTheSamePageAndHighlight) {
  // 18 times Down and one Right lead to entry 73 on the page that starts at 72. The name is
  // replaced by X, i chooses big as the first kind, and the last Enter leaves the second as it is.
  const KeyList keys = Block(Rep(18, Down) + ScanList{Right}) + Typed("e") +
                       Typed("X") + KeyList{KeyCtrlRight, KeyEnter} + Typed("i\r");
  ASSERT_TRUE(RunEditor(1, keys));
  MnemonicEntry& entry = FirstEntryOf(TableKind(1))[73];
  EXPECT_EQ(EntryName(entry), "X      ");
  EXPECT_EQ(entry.operands, 0x40);
  EXPECT_TRUE(Store.tablesModified);
  // The page still starts at entry 72, which is 48 in hexadecimal.
  EXPECT_EQ(ScreenText(2, 6, 2), "48");
  const auto bands = HighlightedBands();
  ASSERT_EQ(bands.size(), 1u);
  // 73 % 4 = 1 selects the second band, and (73 - 72) / 4 = 0 the first grid row.
  EXPECT_EQ(bands[0], std::make_pair(24, 6));
  EXPECT_EQ(ScreenText(25, 6, 17), "X       big      ");
  EXPECT_EQ(StatusRow(), IdleStatus);
  EXPECT_FALSE(CursorVisible());
}

}  // namespace
