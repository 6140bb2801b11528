// The grid screen: frame bytes, title, status, cells, pages and the highlight.
#include <algorithm>
#include <ostream>
#include <string>

#include "editor_fixture.h"

namespace {

// H18 and B18 come first because strings at namespace scope in one file are built in order of
// definition, and the frame lines below are joined from them.
const std::string H18 = Repeat(0xC4, 18);
const std::string B18 = std::string(18, ' ');

// The line fills 80 columns: 4 bytes for the label part, four runs of 18, three dividers and the
// right edge. The bands therefore start at columns 5, 24, 43 and 62, as BandColumns has them.
const std::string TopLine =
    "\xDA\xC4\xC4\xC2" + H18 + "\xC2" + H18 + "\xC2" + H18 + "\xC2" + H18 + "\xCF";
const std::string NumberHeader =
    "\xD3  \xD3 +00 = x0/x4/x8/xC\xD3 +01 = x1/x5/x9/xD\xD3 +02 = x2/x6/xA/xE\xD3"
    " +03 = x3/x7/xB/xF\xD3";
const std::string FieldHeader =
    "\xD3  \xD3 name   parms     \xD3 name   parms     \xD3 name   parms     \xD3"
    " name   parms     \xD3";
const std::string SeparatorLine =
    "\xC3\xC4\xC4\xC5" + H18 + "\xC5" + H18 + "\xC5" + H18 + "\xC5" + H18 + "\xD4";
const std::string EmptyGridRow = "\xD3  \xD3" + B18 + "\xD3" + B18 + "\xD3" + B18 + "\xD3" + B18 + "\xD3";
const std::string BottomLine =
    "\xC0\xC4\xC4\xC1" + H18 + "\xC1" + H18 + "\xC1" + H18 + "\xC1" + H18 + "\xD9";

const std::string IdleStatus = "Clear, <cr> Edit, cursor keys, <esc> quit";

// The text must not exceed 80 characters: the subtraction is unsigned, so a longer one would wrap
// to a huge count and make std::string throw.
std::string PadTo80(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// A grid row as drawn from the table's names with no operands.
std::string GridRow(const std::string& label, MnemonicEntry* table, int firstIndex) {
  // The label must be two characters and the table must reach firstIndex + 3. Names are read at
  // the moment of the call, so names changed by a test are expected as changed.
  std::string row = "\xD3" + label + "\xD3";
  for (int cell = 0; cell < 4; ++cell) {
    row += " " + EntryName(table[firstIndex + cell]) + " " + std::string(9, ' ') + "\xD3";
  }
  return row;
}

// The mask keeps the result to two digits, so that it fits the buffer with its terminating zero.
// Index 52 of table 4, with offset 0x80, gives 180 and so B4.
std::string HexByte(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

struct ScreenCase {
  int tableKind;  // the table's number, as the menu gives it
  std::string title;
  int titleEnd;  // the column of the title's last character
  int entries;
  int numberOffset;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << "table " << c.tableKind; }

// EditorTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class GridScreenTest : public EditorTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(GridScreenTest, DrawsTitleFrameFirstPageAndIdleStatus) {
  const ScreenCase& c = GetParam();
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(c.tableKind));

  // The title ends at a given column, so the blanks before it depend on its length: 50 - 18 = 32
  // for table 1, 48 - 23 = 25 for table 2.
  EXPECT_EQ(ScreenRowText(1), PadTo80(std::string(c.titleEnd - c.title.size(), ' ') + c.title));
  EXPECT_EQ(ScreenRowText(2), TopLine);
  EXPECT_EQ(ScreenRowText(3), NumberHeader);
  EXPECT_EQ(ScreenRowText(4), FieldHeader);
  EXPECT_EQ(ScreenRowText(5), SeparatorLine);
  for (int row = 6; row <= 23; ++row) {
    // 18 rows of 4 cells show 72 entries. Table 3 has 64, so row 22, whose first index would be
    // (22 - 6) * 4 = 64, is its first empty one. The entry counts are multiples of 4, so no row is
    // partly filled.
    const int first = (row - 6) * 4;
    const std::string expected =
        first < c.entries ? GridRow(HexByte(first + c.numberOffset), grid.table, first) : EmptyGridRow;
    EXPECT_EQ(ScreenRowText(row), expected) << "row " << row;
  }
  EXPECT_EQ(ScreenRowText(24), BottomLine);
  EXPECT_EQ(ScreenRowText(25), PadTo80(IdleStatus));
  EXPECT_EQ(grid.topIndex, 0);
  EXPECT_EQ(grid.table, FirstEntryOf(TableKind(c.tableKind)));
  EXPECT_EQ(grid.lastIndex, c.entries - 1);
  EXPECT_EQ(grid.numberOffset, c.numberOffset);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, GridScreenTest,
                         ::testing::Values(ScreenCase{1, "Ycode instructions", 50, 256, 0},
                                           ScreenCase{2, "Long Ycode instructions", 48, 128, 0},
                                           ScreenCase{3, "Std proc/func names", 50, 64, 0},
                                           ScreenCase{4, "FP instructions", 50, 128, 0x80}));

// The attribute must be set before the screen is drawn, since clearing takes it from the console.
// Finding 0x1E in all cells afterwards shows that title, frame, names and status were written
// without a colour of their own.
TEST_F(EditorTest, FrameKeepsTheColoursClearingLeft) {
  UseConsoleAttribute(0x1E);
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(1));
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ASSERT_EQ(ScreenAttribute(column, row), 0x1E) << column << "," << row;
    }
  }
}

struct CellCase {
  const char* what;
  // Must be as long as the entry's name field, 7 characters: SetEntryName copies that many bytes
  // whatever the string's length.
  std::string name;
  // The high four bits are the first operand kind, the low four the second: 0x13 is kind 1, byte,
  // then kind 3, word. A first kind of 0 hides the second, so 0x05 shows nothing.
  uint8_t operands;
  std::string shown;  // the cell's 17 columns over a cell filled with '#'
  int tones;
};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.what; }

// Traced for 0xB0: the name and a blank take 8 columns and 0B? takes 3; the bell counts as one
// more of the 9 operand columns, so 9 - 3 - 1 = 5 blanks follow and the 17th column keeps its '#'.
// With 0x99 the two bells leave two.
const CellCase CellCases[] = {
    {"no operands", "NAME   ", 0x00, "NAME    " + std::string(9, ' '), 0},
    {"second operand kind alone is not shown", "NAME   ", 0x05, "NAME    " + std::string(9, ' '), 0},
    {"one operand kind", "NAME   ", 0x10, "NAME    byte     ", 0},
    {"two operand kinds", "NAME   ", 0x13, "NAME    byte,word", 0},
    {"two four-letter operand kinds fill the cell", "NAME   ", 0x78, "NAME    rel+,rel-", 0},
    {"ASM", "NAME   ", 0xA0, "NAME    ASM      ", 0},
    {"operand kind 15 twice", "NAME   ", 0xFF, "NAME    spec,spec", 0},
    {"unnamed first operand kind rings and ends early", "NAME   ", 0xB0, "NAME    0B?     #", 1},
    {"unnamed first of two", "NAME   ", 0x9F, "NAME    09?,spec#", 1},
    {"unnamed second of two", "NAME   ", 0x1C, "NAME    byte,0C?#", 1},
    {"short label and unnamed", "NAME   ", 0x6D, "NAME    rel,0D? #", 1},
    {"two unnamed operand kinds", "NAME   ", 0x99, "NAME    09?,09?##", 2},
    // Name bytes are shown as they are, console controls included; only labels ring.
    {"backspace in a name", "AB\bC   ", 0x00, "AB\bC    " + std::string(9, ' '), 0},
    {"bell in a name", "A\aBCDEF", 0x00, "A\aBCDEF " + std::string(9, ' '), 0},
    {"carriage return in a name", "AB\rCDEF", 0x10, "AB\rCDEF byte     ", 0},
    {"line feed in a name", "AB\nCDEF", 0x00, "AB\nCDEF " + std::string(9, ' '), 0},
    {"controls only, then an unnamed operand kind", "\n\r\b\a\r\n\b", 0xB0,
     "\n\r\b\a\r\n\b 0B?     #", 1},
};

class DrawCellTest : public EditorTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(DrawCellTest, ShowsNameAndOperandText) {
  const CellCase& c = GetParam();
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(1));
  constexpr int Index = 5;  // second cell of row 7
  const std::string marks(17, '#');
  // Columns 25 to 41 are the band at 24 without its leading blank. The '#' marks reveal a column
  // that DrawCell leaves alone, which blanks would hide.
  WriteScreen(25, 7, marks.data(), 17, 7, 0, CharsOnly);
  SetEntryName(grid.table[Index], c.name);
  grid.table[Index].operands = c.operands;
  const int tonesBefore = ToneCount();
  const ScreenState before = CurrentScreen();

  DrawCell(grid, Index);

  EXPECT_EQ(ScreenText(25, 7, 17), c.shown);
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      // The blank at column 24 and the divider at column 42 are compared with the rest, so a text
      // one column too wide or too far left fails.
      if (row == 7 && column >= 25 && column < 42) continue;
      ASSERT_EQ(CurrentScreen().cells[row - 1][column - 1], before.cells[row - 1][column - 1])
          << "column " << column << " row " << row;
    }
  }
  EXPECT_EQ(ToneCount() - tonesBefore, c.tones);
  // The cursor stands after the cell's text, a bell taking no column.
  EXPECT_EQ(CursorColumn(), 42 - c.tones);
  EXPECT_EQ(CursorRow(), 7);
}

// A page of names that hold the console's controls, in the first and the last rows: every
// byte is shown in its cell, and the title, frame, row labels and status stay.
TEST_F(EditorTest, ControlBytesInNamesAreShownAndLeaveTheScreenWhole) {
  const std::string names[] = {"\n\n\n\n\n\n\n", "\r\rAB\r\r\r", "\b\b\b\b\b\b\b",
                               "\a\a\a\a\a\a\a", "A\nB\rC\bD"};
  MnemonicEntry* table = FirstEntryOf(TableKind(1));
  // The names are chosen by index % 5: the last row, 68 to 71, gets the bells, the mixed name, the
  // line feeds and the carriage returns, in that order.
  for (int index : {0, 1, 2, 3, 5, 62, 64, 66, 67, 68, 69, 70, 71})
    SetEntryName(table[index], names[index % 5]);
  TableGrid grid{};
  const int tonesBefore = ToneCount();
  DrawGridScreen(grid, TableKind(1));

  EXPECT_EQ(ScreenRowText(1), PadTo80(std::string(32, ' ') + "Ycode instructions"));
  EXPECT_EQ(ScreenRowText(2), TopLine);
  EXPECT_EQ(ScreenRowText(5), SeparatorLine);
  for (int row = 6; row <= 23; ++row) {
    const int first = (row - 6) * 4;
    EXPECT_EQ(ScreenRowText(row), GridRow(HexByte(first), table, first)) << "row " << row;
  }
  EXPECT_EQ(ScreenRowText(24), BottomLine);
  EXPECT_EQ(ScreenRowText(25), PadTo80(IdleStatus));
  // A bell byte in a name is drawn without a tone, unlike the bell in an unnamed operand kind's
  // label.
  EXPECT_EQ(ToneCount(), tonesBefore);
}

INSTANTIATE_TEST_SUITE_P(OperandBytesAndNames, DrawCellTest, ::testing::ValuesIn(CellCases));

struct PageCase {
  int tableKind;  // the table's number, as the menu gives it
  int index;
  int top;
  std::string firstLabel;  // row 6
  std::string lastLabel;   // row 23
};

void PrintTo(const PageCase& c, std::ostream* out) {
  *out << "table " << c.tableKind << " index " << c.index;
}

// The top index is the asked index rounded down to a multiple of 4, but at most entries - 72, so
// that the last page is full. In table 1, 183 gives 180, while 216 is cut to 256 - 72 = 184. The
// last label is 68 above the first: 180 + 68 = 248, or F8.
const PageCase PageCases[] = {
    {1, 0, 0, "00", "44"},      {1, 71, 68, "44", "88"},    {1, 72, 72, "48", "8C"},
    {1, 144, 144, "90", "D4"},  {1, 183, 180, "B4", "F8"},  {1, 184, 184, "B8", "FC"},
    {1, 216, 184, "B8", "FC"},  {1, 255, 184, "B8", "FC"},  {2, 55, 52, "34", "78"},
    {2, 56, 56, "38", "7C"},    {2, 127, 56, "38", "7C"},   {4, 55, 52, "B4", "F8"},
    {4, 56, 56, "B8", "FC"},    {4, 127, 56, "B8", "FC"},
};

class DrawPageTest : public EditorTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(DrawPageTest, StartsThePageAtTheRowOrEndsItAtTheLastEntry) {
  const PageCase& c = GetParam();
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(c.tableKind));
  DrawPage(grid, static_cast<int16_t>(c.index));

  EXPECT_EQ(grid.topIndex, c.top);
  EXPECT_EQ(ScreenText(2, 6, 2), c.firstLabel);
  EXPECT_EQ(ScreenText(2, 23, 2), c.lastLabel);
  for (int row = 6; row <= 23; ++row) {
    const int first = c.top + (row - 6) * 4;
    EXPECT_EQ(ScreenText(6, row, 7), FixtureName(TableKind(c.tableKind), first)) << "row " << row;
    EXPECT_EQ(ScreenText(63, row, 7), FixtureName(TableKind(c.tableKind), first + 3)) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(PageStarts, DrawPageTest, ::testing::ValuesIn(PageCases));

TEST_F(EditorTest, SmallTableAlwaysShowsItsOnlyPageAboveEmptyRows) {
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(3));
  // 64 entries are fewer than the 72 a page can show, so no index may move the top off 0.
  for (int index = 0; index <= 63; ++index) {
    DrawPage(grid, static_cast<int16_t>(index));
    ASSERT_EQ(grid.topIndex, 0) << "index " << index;
  }
  EXPECT_EQ(ScreenText(2, 6, 2), "00");
  EXPECT_EQ(ScreenText(2, 21, 2), "3C");
  EXPECT_EQ(ScreenText(63, 21, 7), FixtureName(TableKind(3), 63));
  EXPECT_EQ(ScreenRowText(22), EmptyGridRow);
  EXPECT_EQ(ScreenRowText(23), EmptyGridRow);
}

TEST_F(EditorTest, PageStartStaysInsideTheTableForAnyIndex) {
  // These values lie outside the tables, the largest of which ends at 255, and include both ends
  // of the int16_t range, where page arithmetic could overflow.
  const int indexes[] = {-32768, -73, -1, 256, 1000, 32767};
  for (const TableKind tableKind : TableKinds) {
    TableGrid grid{};
    DrawGridScreen(grid, tableKind);
    // The same as entries - 72. For table 3 it is 63 - 71 = -8, which max turns into 0.
    const int lastPage = std::max(0, int{grid.lastIndex} - 71);
    for (int index : indexes) {
      DrawPage(grid, static_cast<int16_t>(index));
      EXPECT_EQ(grid.topIndex, index < 0 ? 0 : lastPage) << "table " << tableKind.number << " index " << index;
    }
  }
}

TEST_F(EditorTest, EveryIndexOfEveryTableIsShownOnItsPage) {
  for (const TableKind tableKind : TableKinds) {
    TableGrid grid{};
    DrawGridScreen(grid, tableKind);
    const int entries = LayoutOf(tableKind).entryCount;
    const int lastPage = std::max(0, entries - 72);
    for (int index = 0; index < entries; ++index) {
      DrawPage(grid, static_cast<int16_t>(index));
      const int top = std::min(index / 4 * 4, lastPage);
      ASSERT_EQ(grid.topIndex, top) << "table " << tableKind.number << " index " << index;
      ASSERT_EQ(ScreenText(2, 6, 2), HexByte(top + LayoutOf(tableKind).numberOffset));
      // For index 255 of table 1 the top is 184, so the row is 6 + 71 / 4 = 23 and the name's
      // column 6 + 3 * 19 = 63, 19 being a band and its divider.
      const int row = 6 + (index - top) / 4;
      ASSERT_EQ(ScreenText(6 + index % 4 * 19, row, 7), FixtureName(tableKind, index))
          << "table " << tableKind.number << " index " << index;
    }
  }
}

// What each operand kind shows, without the bell that begins an unnamed operand kind's label.
struct ShownKind {
  const char* text;
  bool bell;
};

// Looked up by a four-bit value, so the position is the kind's number and all 16 places must be
// filled.
const ShownKind ShownKinds[16] = {
    {"00?", true}, {"byte", false}, {"Dwrd", false}, {"word", false}, {"big", false}, {"set", false},
    {"rel", false}, {"rel+", false}, {"rel-", false}, {"09?", true},  {"ASM", false}, {"0B?", true},
    {"0C?", true},  {"0D?", true},  {"0E?", true},   {"spec", false},
};

TEST_F(EditorTest, EveryOperandByteShowsItsOperandKindsAndRingsForEachUnnamedOne) {
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(1));
  constexpr int Index = 6;  // third cell of row 7, columns 44 to 60
  const std::string marks(17, '#');
  SetEntryName(grid.table[Index], "OPCODE ");
  for (int operands = 0; operands <= 0xFF; ++operands) {
    // The marks are written again on each pass, or the text of the pass before would stand where
    // this one writes nothing.
    WriteScreen(44, 7, marks.data(), 17, 7, 0, CharsOnly);
    grid.table[Index].operands = static_cast<uint8_t>(operands);
    const int tonesBefore = ToneCount();
    DrawCell(grid, Index);

    const ShownKind& first = ShownKinds[operands >> 4];
    const ShownKind& second = ShownKinds[operands & 0x0F];
    std::string text;
    // Text and bells together never exceed 9, which the unsigned subtraction for the blanks relies
    // on: rel+,rel- is 9 with no bell, and two unnamed kinds are 7 characters and 2 bells.
    int bells = 0;
    if (operands >> 4 != 0) {
      text = first.text;
      bells += first.bell;
      if ((operands & 0x0F) != 0) {
        text += std::string(",") + second.text;
        bells += second.bell;
      }
    }
    // The blank fill counts a bell as a column, so the cell ends one column early per bell.
    const std::string expected = "OPCODE  " + text + std::string(9 - text.size() - bells, ' ') +
                                 std::string(bells, '#');
    ASSERT_EQ(ScreenText(44, 7, 17), expected) << "operands " << HexByte(operands);
    ASSERT_EQ(ToneCount() - tonesBefore, bells) << "operands " << HexByte(operands);
    ASSERT_EQ(ScreenCharacter(61, 7), 0xD3) << "operands " << HexByte(operands);
  }
}

class HighlightTest : public EditorTest, public ::testing::WithParamInterface<int> {};

TEST_P(HighlightTest, RecoloursExactlyTheBandThenLeavesItLightGreyOnBlack) {
  // The index must lie on the first page, since the row is worked out from a top index of 0.
  const int index = GetParam();
  UseConsoleAttribute(0x1E);
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(1));
  const int first = BandColumns[index % 4];
  const int row = 6 + index / 4;
  const ScreenState before = CurrentScreen();

  HighlightCell(grid, static_cast<int16_t>(index));
  for (int column = 1; column <= ScreenColumns; ++column) {
    const bool inBand = column >= first && column < first + BandWidth;
    EXPECT_EQ(ScreenAttribute(column, row), inBand ? HighlightAttribute : 0x1E) << column;
  }
  // Unhighlighting sets 0x07 and does not bring back the 0x1E the band had before the highlight.
  UnhighlightCell(grid, static_cast<int16_t>(index));
  for (int column = 1; column <= ScreenColumns; ++column) {
    const bool inBand = column >= first && column < first + BandWidth;
    EXPECT_EQ(ScreenAttribute(column, row), inBand ? PlainAttribute : 0x1E) << column;
  }
  for (int column = 1; column <= ScreenColumns; ++column) {
    EXPECT_EQ(ScreenCharacter(column, row), before.cells[row - 1][column - 1].character);
  }
  EXPECT_EQ(CurrentScreen().cursorColumn, before.cursorColumn);
  EXPECT_EQ(CurrentScreen().cursorRow, before.cursorRow);
}

INSTANTIATE_TEST_SUITE_P(EachColumnAndTheLastRow, HighlightTest, ::testing::Values(0, 1, 2, 3, 71));

TEST_F(EditorTest, StatusTextsFollowEachOtherAndClearTheRest) {
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(1));
  const std::string second = "Second parm: ";
  const std::string list = "esc, ins, del-No parm, Byte, Dwrd, Word, bIg, Set, Rel, rel+, rel-";
  const ScreenState before = CurrentScreen();
  // The two parts are 13 and 66 characters, 79 together, and come out as one line.
  ShowStatus(second, list);
  EXPECT_EQ(ScreenRowText(25), PadTo80(second + list));
  ShowStatus("x");
  EXPECT_EQ(ScreenRowText(25), PadTo80("x"));
  // The longest text stops short of column 80, so nothing scrolls.
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ASSERT_EQ(ScreenCharacter(column, row), before.cells[row - 1][column - 1].character);
    }
  }
}

}  // namespace
