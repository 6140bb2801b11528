// The rename command: the name field, then the two operand kind prompts.
#include <ostream>
#include <string>
#include <utility>

#include "editor/rename_entry.h"
#include "editor_fixture.h"

namespace {

// Drives RenameEntry on one table cell with scripted keys and checks what ends up in the entry, on
// the emulated screen and in the tone count. Each test starts from a grid drawn by DrawScreen,
// whose snapshot is the reference for everything the command must leave alone. Rename replays the
// keys and tells whether the command finished or still waits, so the outcome cases look at
// completed commands and the step cases stop halfway to look at prompt, cursor and cell. A second
// run inside one test continues from what the first left, unless SetUp is called again.
constexpr int Index = 5;  // the second cell of row 7
constexpr int NameColumn = 25;
constexpr int NameRow = 7;
// The high four bits hold the first operand kind and the low four the second: 3 is word and 5 is
// set. Cases that change one half expect the other to survive.
constexpr uint8_t StoredOperands = 0x35;  // word,set
constexpr KeyCode ClearToEnd = 0x74E0;   // Ctrl+Right
constexpr KeyCode ClearField = 0x77E0;   // Ctrl+Home
constexpr KeyCode Ins = 0x52E0;
constexpr KeyCode Del = 0x53E0;

const std::string NameStatus = "Enter new name. <cr> accept, <esc> abort";
const std::string KindKeys = "esc, ins, del-No parm, Byte, Dwrd, Word, bIg, Set, Rel, rel+, rel-";
const std::string FirstStatus = "First parm: " + KindKeys;
const std::string SecondStatus = "Second parm: " + KindKeys;
const std::string IdleStatus = "Clear, <cr> Edit, cursor keys, <esc> quit";
// Must stay defined above OutcomeCases and StepCases, which copy it while the globals are
// initialised in order of definition.
const std::string OldName = FixtureName(TableKind(1), Index);

// Padding lets a whole status row be compared, so remains of a longer earlier status show up. The
// text may have at most 80 characters because the subtraction is unsigned; the longest here,
// SecondStatus, has 79.
std::string PadTo80(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// Seven columns of name, one blank and nine columns of operand kinds, enough for a pair such as
// rel+,rel-.
std::string CellShown() { return ScreenText(NameColumn, NameRow, 17); }

class RenameTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    DrawScreen();
  }

  // The grid starts out zeroed, so it has to be drawn before its table is indexed. The cell is
  // drawn again once its operands are set, and the snapshot comes last so that it contains them.
  void DrawScreen() {
    DrawGridScreen(grid, TableKind(1));
    grid.table[Index].operands = StoredOperands;
    DrawCell(grid, Index);
    SetCursorHidden(true);
    before = CurrentScreen();
  }

  // True when the command was still waiting for a key at the end of the keys.
  bool Rename(const KeyList& keys) {
    return RunWaiting(keys, [this] { RenameEntry(grid, Index); });
  }

  // Everything but the renamed cell and the status row is as it was.
  void ExpectRestOfScreenUnchanged() {
    // Stops at row 24 because the status in row 25 is expected to change and is compared
    // separately.
    for (int row = 1; row <= 24; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        if (row == NameRow && column >= NameColumn && column < NameColumn + 17) continue;
        // A failed ASSERT leaves only this helper, after the first differing cell; the calling
        // test carries on.
        ASSERT_TRUE(CurrentScreen().cells[row - 1][column - 1] == before.cells[row - 1][column - 1])
            << "column " << column << " row " << row;
      }
    }
  }

  TableGrid grid{};
  ScreenState before{};
};

struct OutcomeCase {
  const char* what;
  KeyList keys;
  std::string name;
  uint8_t operands;
  // Follows from accepting the name, not from a difference: Enter on the unchanged name sets it,
  // while Esc in the field does not. Esc at a later prompt no longer takes it back.
  bool modified;
  std::string shown;  // the cell afterwards
  int tones;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.what; }

// Clearing the first kind ends the command without a second prompt: 0x35 becomes 0x05, and the
// cell shows no operands although the low half is still 5. Enter or Ins at the first prompt keeps
// that kind and moves on, so a following b gives 0x31 and a following Del gives 0x30.
const OutcomeCase OutcomeCases[] = {
    {"unchanged name accepted", {KeyEnter, KeyEsc}, OldName, StoredOperands, true,
     OldName + " word,set ", 0},
    {"keypad Enter accepts", {KeyKeypadEnter, KeyEsc}, OldName, StoredOperands, true,
     OldName + " word,set ", 0},
    {"three characters", Typed("ABC") + KeyList{ClearToEnd, KeyEnter, KeyEsc}, "ABC    ",
     StoredOperands, true, "ABC     word,set ", 0},
    {"empty text", {ClearField, KeyEnter, KeyEsc}, "       ", StoredOperands, true,
     "        word,set ", 0},
    {"text kept as typed", Typed(" a  b") + KeyList{ClearToEnd, KeyEnter, KeyEsc}, " a  b  ",
     StoredOperands, true, " a  b   word,set ", 0},
    {"six characters over the old name", Typed("ABCDEF") + KeyList{KeyEnter, KeyEsc}, "ABCDEF ",
     StoredOperands, true, "ABCDEF  word,set ", 0},
    {"typing past the seventh column", Typed("ABCDEFGHI") + KeyList{KeyEnter, KeyEsc}, "ABCDEFI",
     StoredOperands, true, "ABCDEFI word,set ", 3},
    {"Esc in the field", Typed("XY") + KeyList{KeyEsc}, OldName, StoredOperands, false,
     OldName + " word,set ", 0},
    {"N at the first prompt", Typed("\rN"), OldName, 0x05, true, OldName + std::string(10, ' '), 0},
    {"Del at the first prompt", {KeyEnter, Del}, OldName, 0x05, true,
     OldName + std::string(10, ' '), 0},
    {"Esc at the first prompt", {KeyEnter, KeyEsc}, OldName, StoredOperands, true,
     OldName + " word,set ", 0},
    {"Enter at the first prompt, then an operand kind", Typed("\r\rb"), OldName, 0x31, true,
     OldName + " word,byte", 0},
    {"Ins at the first prompt, then Esc", {KeyEnter, Ins, KeyEsc}, OldName, StoredOperands, true,
     OldName + " word,set ", 0},
    {"Ins at the first prompt, then Del", {KeyEnter, Ins, Del}, OldName, 0x30, true,
     OldName + " word     ", 0},
    {"a new name and two kinds", Typed("LDA") + KeyList{ClearToEnd, KeyEnter} + Typed("+-"),
     "LDA    ", 0x78, true, "LDA     rel+,rel-", 0},
};

class RenameOutcomeTest : public RenameTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(RenameOutcomeTest, ChangesTheEntryOnlyWhenTheNameIsAccepted) {
  const OutcomeCase& c = GetParam();
  // False means the command returned by itself. Together with the empty script checked below, it
  // shows that the command used exactly these keys.
  ASSERT_FALSE(Rename(c.keys));

  EXPECT_EQ(EntryName(grid.table[Index]), c.name);
  EXPECT_EQ(grid.table[Index].operands, c.operands);
  EXPECT_EQ(Store.tablesModified, c.modified);
  EXPECT_EQ(CellShown(), c.shown);
  EXPECT_EQ(ScreenRowText(25), PadTo80(IdleStatus));
  EXPECT_EQ(ToneCount(), c.tones);
  EXPECT_FALSE(CursorVisible());
  EXPECT_EQ(grid.topIndex, 0);
  EXPECT_EQ(ScriptRemaining(), 0);
  ExpectRestOfScreenUnchanged();
  // Only the entry itself changes.
  EXPECT_EQ(EntryName(grid.table[Index - 1]), FixtureName(TableKind(1), Index - 1));
  EXPECT_EQ(EntryName(grid.table[Index + 1]), FixtureName(TableKind(1), Index + 1));
}

INSTANTIATE_TEST_SUITE_P(Keys, RenameOutcomeTest, ::testing::ValuesIn(OutcomeCases));

struct StepCase {
  const char* what;
  KeyList keys;  // the command still waits after them
  std::string status;
  bool cursorVisible;
  std::string shown;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.what; }

// Typing overwrites, so the rest of the old name has to be cleared before Enter; otherwise AB
// would leave the old characters from the third column on.
const KeyList NewName = Typed("AB") + KeyList{ClearToEnd, KeyEnter};

const StepCase StepCases[] = {
    {"field open", {}, NameStatus, true, OldName + " word,set "},
    {"typing", Typed("AB"), NameStatus, true, "AB.05   word,set "},
    {"first prompt", NewName, FirstStatus, false, "AB      word,set "},
    {"second prompt", NewName + Typed("d"), SecondStatus, false, "AB      Dwrd,set "},
};

class RenameStepTest : public RenameTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RenameStepTest, ShowsTheStatusCursorAndCellOfEachStep) {
  const StepCase& c = GetParam();
  ASSERT_TRUE(Rename(c.keys));
  EXPECT_EQ(ScreenRowText(25), PadTo80(c.status));
  EXPECT_EQ(CursorVisible(), c.cursorVisible);
  EXPECT_EQ(CellShown(), c.shown);
  // The cursor shows only while the name field is open, and the name is stored as soon as the
  // field is accepted. Both prompts therefore already find the tables marked as modified.
  EXPECT_EQ(Store.tablesModified, !c.cursorVisible);
  // The longest status stops short of column 80: nothing has scrolled.
  ExpectRestOfScreenUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Steps, RenameStepTest, ::testing::ValuesIn(StepCases));

TEST_F(RenameTest, FieldOpensOverTheNameWithTheUnderlineAndLowerHalfCursors) {
  ASSERT_TRUE(Rename(Typed("AB")));
  EXPECT_EQ(CurrentScreen().cursorColumn, NameColumn + 2);
  EXPECT_EQ(CurrentScreen().cursorRow, NameRow);
  EXPECT_EQ(CurrentScreen().cursorFirstLine, 14);
  EXPECT_EQ(CurrentScreen().cursorLastLine, 15);
  // Starts over with a fresh grid and snapshot, so that the Ins run does not depend on the one
  // before it.
  SetUp();
  ASSERT_TRUE(Rename({Ins}));
  EXPECT_EQ(CurrentScreen().cursorFirstLine, 8);
  EXPECT_EQ(CurrentScreen().cursorLastLine, 15);
}

TEST_F(RenameTest, FieldIsSevenColumnsOfLightGreyOnBlack) {
  // Uses a colour that differs from the field's own, so that the field's edges can be seen. SetUp
  // has already drawn the grid in the previous colour, hence the second DrawScreen.
  UseConsoleAttribute(0x1E);
  DrawScreen();
  ASSERT_TRUE(Rename(Typed("ABCDEFGH")));
  // Looks one column to the left of the field and two to the right: columns 24 to 33, with the
  // field at 25 to 31.
  for (int column = NameColumn - 1; column <= NameColumn + 8; ++column) {
    const bool inField = column >= NameColumn && column < NameColumn + 7;
    EXPECT_EQ(ScreenAttribute(column, NameRow), inField ? PlainAttribute : 0x1E) << column;
  }
  EXPECT_EQ(ScreenText(NameColumn, NameRow, 8), "ABCDEFH ");
  // BeepAtEnd without AcceptAtEnd: the full field is still being edited.
  EXPECT_EQ(ScreenRowText(25), PadTo80(NameStatus));
}

class RenameToneTest : public RenameTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The seventh character fills the last column and sounds the first tone. Each further one replaces
// it and sounds again, so ten characters give 10 - 6 = 4 tones.
TEST_P(RenameToneTest, ToneSoundsFromTheSeventhCharacterOn) {
  const auto [typed, tones] = GetParam();
  ASSERT_TRUE(Rename(Typed(std::string("ABCDEFGHIJ").substr(0, typed))));
  EXPECT_EQ(ToneCount(), tones);
}

INSTANTIATE_TEST_SUITE_P(CharactersTyped, RenameToneTest,
                         ::testing::Values(std::pair{6, 0}, std::pair{7, 1}, std::pair{8, 2},
                                           std::pair{10, 4}));

TEST_F(RenameTest, RenamingTwiceKeepsTheLatestChoice) {
  ASSERT_FALSE(Rename(Typed("ONE") + KeyList{ClearToEnd, KeyEnter} + Typed("bw")));
  ASSERT_FALSE(Rename(Typed("TWO") + KeyList{ClearToEnd, KeyEnter, KeyEnter} + Typed("n")));
  EXPECT_EQ(EntryName(grid.table[Index]), "TWO    ");
  // The first run stores byte and word, 0x13. In the second, Enter keeps byte and n clears word,
  // which leaves 0x10.
  EXPECT_EQ(grid.table[Index].operands, 0x10);
  EXPECT_EQ(CellShown(), "TWO     byte     ");
}

}  // namespace
