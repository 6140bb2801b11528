/*
 * Exercises the emulated 80 by 25 text screen, a grid of character and attribute cells with a
 * cursor, through the functions that change it. Columns and rows passed in count from 1, while the
 * stored cells are indexed from 0. Tables of runs, cursor kinds and cursor lines are each applied
 * to a known starting state, so that unwanted changes show as well as missing ones. A generation
 * counter has to grow with each kind of change.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/emulated_pc/screen.h"
#include "platform_fixture.h"

namespace {

using ScreenTest = PlatformTest;

// Turns a linear index into a cell, row by row: index 164 is cells[2][4], which callers address as
// column 5, row 3.
const ScreenCell& Cell(int index) {
  return CurrentScreen().cells[index / ScreenColumns][index % ScreenColumns];
}

struct ClipCase {
  int column;
  int row;
  int count;
  int firstIndex;  // 0-based cell index of the first cell changed
  int written;     // how many cells change
};

// A run that starts off the screen is dropped whole, not trimmed: from column -4 a count of 10
// changes nothing, although its tail would reach visible columns. A run that starts on the screen
// is cut at cell 2000, so a start at index 1998 leaves room for two.
const ClipCase ClipCases[] = {
    {1, 1, 80, 0, 80},
    {5, 3, 10, 2 * 80 + 4, 10},
    {79, 1, 4, 78, 4},            // goes on at the start of the next row
    {79, 25, 5, 24 * 80 + 78, 2},  // cut at the end of the screen
    {1, 1, 2500, 0, 2000},
    {80, 25, 1, 1999, 1},
    {1, 1, 0, 0, 0},
    {1, 1, -3, 0, 0},
    {0, 1, 5, 0, 0},
    {81, 1, 5, 0, 0},
    {1, 0, 5, 0, 0},
    {1, 26, 5, 0, 0},
    {-4, 3, 10, 0, 0},
};

// Each mode writes only its part of the cell, and only the clipped run.
TEST_F(ScreenTest, WriteScreenClipsAndWritesEachModesPart) {
  // Both sources are as long as the largest count in the table, so no case asks for more bytes
  // than they hold.
  const std::string characters(2500, 'x');
  const std::string attributes(2500, '\x5A');
  for (const ClipCase& test : ClipCases) {
    for (WriteMode mode : {CharsOnly, CharsWithAttribute, AttributesOnly}) {
      ResetScreen();
      const std::string& source = mode == AttributesOnly ? attributes : characters;
      // The text colour counts only by its low four bits and the background fills the high ones:
      // 0x1E and 3 combine to 0x3E. In AttributesOnly mode the source bytes are themselves the
      // attributes and both colours are ignored.
      WriteScreen(test.column, test.row, source.data(), test.count, 0x1E, 0x03, mode);
      for (int index = 0; index < ScreenColumns * ScreenRows; ++index) {
        const bool inRun = index >= test.firstIndex && index < test.firstIndex + test.written;
        // Blank on 0x07 is what the reset leaves, so a cell outside the run must still hold
        // exactly that.
        ScreenCell expected{' ', 0x07};
        if (inRun && mode != AttributesOnly) expected.character = 'x';
        if (inRun && mode == CharsWithAttribute) expected.attribute = 0x3E;
        if (inRun && mode == AttributesOnly) expected.attribute = 0x5A;
        ASSERT_EQ(Cell(index), expected) << "cell " << index << " of run (" << test.column << ", "
                                         << test.row << ", " << test.count << ") mode " << mode;
      }
    }
  }
}

TEST_F(ScreenTest, WriteScreenLeavesTheCursorAlone) {
  SetCursorPosition(10, 10);
  WriteScreen(1, 10, "abc", 3, 7, 0, CharsWithAttribute);
  EXPECT_EQ(CurrentScreen().cursorColumn, 10);
  EXPECT_EQ(CurrentScreen().cursorRow, 10);
}

TEST_F(ScreenTest, SetScreenAttributesClipsLikeWriteScreenAndKeepsCharacters) {
  for (const ClipCase& test : ClipCases) {
    ResetScreen();
    const std::string characters(ScreenColumns * ScreenRows, 'c');
    WriteScreen(1, 1, characters.data(), static_cast<int>(characters.size()), 7, 0, CharsOnly);
    // The low four bits of 0xF0 are 0, so with background 7 the attribute becomes 0x70. Cells
    // outside the run keep 0x07 because the fill wrote characters only.
    SetScreenAttributes(test.column, test.row, test.count, 0xF0, 7);
    for (int index = 0; index < ScreenColumns * ScreenRows; ++index) {
      const bool inRun = index >= test.firstIndex && index < test.firstIndex + test.written;
      const ScreenCell expected{'c', static_cast<uint8_t>(inRun ? 0x70 : 0x07)};
      ASSERT_EQ(Cell(index), expected) << "cell " << index << " of run (" << test.column << ", "
                                       << test.row << ", " << test.count << ")";
    }
  }
}

struct KindCase {
  uint8_t kind;
  int firstLine;
  int lastLine;
  bool visible;
};

// From a hidden middle-band cursor with lines 6-9: shapes keep it hidden, 6/7 keep the shape.
const KindCase KindCases[] = {
    {UnderlineCursor, 14, 15, false}, {TopLineCursor, 0, 1, false},
    {BlockCursor, 0, 15, false},      {LowerHalfCursor, 8, 15, false},
    {UpperHalfCursor, 0, 7, false},   {MiddleCursor, 7, 8, false},
    {HiddenCursor, 6, 9, false},      {VisibleCursor, 6, 9, true},
    {8, 6, 9, false},                 {200, 6, 9, false},
    {255, 6, 9, false},
};

TEST_F(ScreenTest, SetCursorKindChangesShapeOrVisibilityOnly) {
  for (const KindCase& test : KindCases) {
    SetCursorLines(6, 9);
    SetCursorHidden(true);
    SetCursorKind(test.kind);
    int column, row, firstLine, lastLine;
    ReadCursor(column, row, firstLine, lastLine);
    EXPECT_EQ(firstLine, test.firstLine) << "kind " << int(test.kind);
    EXPECT_EQ(lastLine, test.lastLine) << "kind " << int(test.kind);
    EXPECT_EQ(CursorVisible(), test.visible) << "kind " << int(test.kind);
  }
}

TEST_F(ScreenTest, ShapeKindsDoNotShowAHiddenCursorNorHideAVisibleOne) {
  // The loop relies on the shape kinds having consecutive values from UnderlineCursor to
  // MiddleCursor.
  for (uint8_t kind = UnderlineCursor; kind <= MiddleCursor; ++kind) {
    SetCursorHidden(false);
    SetCursorKind(kind);
    EXPECT_TRUE(CursorVisible()) << "kind " << int(kind);
  }
  SetCursorKind(VisibleCursor);
  SetCursorKind(HiddenCursor);
  EXPECT_FALSE(CursorVisible());
}

struct LinesCase {
  int first;
  int last;
  int expectedFirst;
  int expectedLast;
};

// Each end is limited to 0 through 15 first, and then a last line above the first is moved down to
// it. So 20 and 30 both become 15, and 10 with 5 becomes 10 and 10.
const LinesCase LinesCases[] = {
    {3, 12, 3, 12}, {3, 20, 3, 15}, {10, 5, 10, 10}, {20, 30, 15, 15}, {-2, 4, 0, 4}, {15, 0, 15, 15},
};

TEST_F(ScreenTest, SetCursorLinesLimitsToTheCellAndKeepsLastNotAboveFirst) {
  for (const LinesCase& test : LinesCases) {
    // Hidden beforehand, so that the last check shows that setting the lines does not bring the
    // cursor back.
    SetCursorHidden(true);
    SetCursorLines(test.first, test.last);
    int column, row, firstLine, lastLine;
    ReadCursor(column, row, firstLine, lastLine);
    EXPECT_EQ(firstLine, test.expectedFirst) << test.first << "-" << test.last;
    EXPECT_EQ(lastLine, test.expectedLast) << test.first << "-" << test.last;
    EXPECT_FALSE(CursorVisible());
  }
}

TEST_F(ScreenTest, CursorPositionOffTheScreenIsIgnored) {
  // Starting in the far corner tells ignoring from clamping: a clamped (81, 1) would land on
  // column 80 of row 1, not row 25.
  SetCursorPosition(80, 25);
  const int offScreen[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1}};
  for (const auto& position : offScreen) {
    SetCursorPosition(position[0], position[1]);
    EXPECT_EQ(CurrentScreen().cursorColumn, 80);
    EXPECT_EQ(CurrentScreen().cursorRow, 25);
  }
}

TEST_F(ScreenTest, EveryChangeBumpsTheGeneration) {
  // The order gives VisibleCursor something to change, since SetCursorHidden(true) has run before
  // it.
  void (*const changes[])() = {
      [] { WriteScreen(1, 1, "a", 1, 7, 0, CharsOnly); },
      [] { SetScreenAttributes(1, 1, 1, 1, 2); },
      [] { SetCursorPosition(2, 2); },
      [] { SetCursorLines(1, 2); },
      [] { SetCursorHidden(true); },
      [] { SetCursorKind(BlockCursor); },
      [] { SetCursorKind(VisibleCursor); },
      [] { ScrollScreenUp(0x07); },
      [] { ResetScreen(); },
  };
  for (auto change : changes) {
    const uint64_t before = ScreenGeneration();
    change();
    // Only growth is required, not a step of one, so a call may bump the counter more than once.
    EXPECT_GT(ScreenGeneration(), before);
  }
}

TEST_F(ScreenTest, ScrollMovesRowsUpAndBlanksTheLastInTheAttribute) {
  // Row 1 is filled with 'A' and row 25 with 'Y'; after the scroll row 1 must show 'B', and so on
  // down to row 24.
  for (int row = 1; row <= ScreenRows; ++row) {
    const std::string line(ScreenColumns, static_cast<char>('A' + row - 1));
    WriteScreen(1, row, line.data(), ScreenColumns, 7, 0, CharsOnly);
  }
  ScrollScreenUp(0x1F);
  for (int row = 1; row < ScreenRows; ++row) {
    EXPECT_EQ(ScreenRowText(row), std::string(ScreenColumns, static_cast<char>('A' + row)));
  }
  EXPECT_EQ(ScreenRowText(ScreenRows), std::string(ScreenColumns, ' '));
  EXPECT_EQ(ScreenAttribute(1, ScreenRows), 0x1F);
  EXPECT_EQ(ScreenAttribute(80, ScreenRows), 0x1F);
  // The row that moved up keeps its own attribute; the one passed to the scroll colours just the
  // new last row.
  EXPECT_EQ(ScreenAttribute(80, ScreenRows - 1), 0x07);
}

TEST_F(ScreenTest, ResetGivesBlanksAndAVisibleUnderlineAtTheTopLeft) {
  WriteScreen(1, 1, "zz", 2, 1, 1, CharsWithAttribute);
  SetCursorPosition(9, 9);
  // Shape and visibility are separate state, so both are disturbed before the reset.
  SetCursorKind(BlockCursor);
  SetCursorKind(HiddenCursor);
  ResetScreen();
  const ScreenState& screen = CurrentScreen();
  EXPECT_EQ(screen.cells[0][0], (ScreenCell{' ', 0x07}));
  EXPECT_EQ(screen.cells[0][1], (ScreenCell{' ', 0x07}));
  EXPECT_EQ(screen.cursorColumn, 1);
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorFirstLine, 14);
  EXPECT_EQ(screen.cursorLastLine, 15);
  EXPECT_TRUE(screen.cursorVisible);
}

}  // namespace
