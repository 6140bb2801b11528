/*
 * Checks what text written to the emulated console does to the screen, the cursor, the bell and
 * the plain output stream. WriteText obeys control characters, while paths and glyphs turn them
 * into visible ones. Two pieces of state run through the tests: until the first ClearScreen, text
 * is also copied to plain output, and a pending I/O status silences text until it is polled or the
 * console is reset. Loops over a case table reset the program state for each row, since screen and
 * cursor would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/emulated_pc/screen.h"
#include "platform_fixture.h"

namespace {

using ConsoleOutputTest = PlatformTest;

struct WriteCase {
  const char* name;
  int startColumn;
  int startRow;
  const char* text;
  int row;               // a row to look at afterwards
  const char* rowText;   // its text without trailing blanks
  int cursorColumn;
  int cursorRow;
};

// XYZ from column 79 fills columns 79 and 80, and Z lands in column 1 of row 2, which leaves the
// cursor at 2. The wrap happens as soon as column 80 is written, not with the next character: a
// single X there already moves the cursor to row 6.
const WriteCase WriteCases[] = {
    {"plain", 1, 1, "AB", 1, "AB", 3, 1},
    {"backspace overwrites", 1, 1, "AB\bC", 1, "AC", 3, 1},
    {"backspace stops at column 1", 2, 1, "\b\b\bX", 1, "X", 2, 1},
    {"carriage return", 1, 1, "ABC\rX", 1, "XBC", 2, 1},
    {"line feed keeps the column", 1, 1, "AB\nC", 2, "  C", 4, 2},
    {"line end", 1, 3, "AB\r\nC", 4, "C", 2, 4},
    {"bell takes no column", 1, 1, "A\aB", 1, "AB", 3, 1},
    {"column 80 wraps", 79, 1, "XYZ", 2, "Z", 2, 2},
    {"exactly at column 80", 80, 5, "X", 6, "", 1, 6},
    {"other bytes are shown", 1, 1, "\x01\x1B\xCF", 1, "\x01\x1B\xCF", 4, 1},
};

TEST_F(ConsoleOutputTest, WriteTextInterpretsControlsAndWraps) {
  for (const WriteCase& test : WriteCases) {
    ResetProgramState();
    MoveCursor(test.startColumn, test.startRow);
    WriteText(test.text);
    EXPECT_EQ(TrimmedRow(test.row), test.rowText) << test.name;
    EXPECT_EQ(CursorColumn(), test.cursorColumn) << test.name;
    EXPECT_EQ(CursorRow(), test.cursorRow) << test.name;
  }
}

TEST_F(ConsoleOutputTest, WrapAtTheEndOfRow79DoesNotScroll) {
  MoveCursor(80, 24);
  WriteText("X");
  EXPECT_EQ(ScreenCharacter(80, 24), 'X');
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 25);
}

struct ScrollCase {
  const char* name;
  int startColumn;
  const char* text;
  int cursorColumn;
  const char* lastRowText;
};

// Row 2 holds a marker that a scroll moves to row 1; the text starts on row 25.
const ScrollCase ScrollCases[] = {
    {"character at the end of row 25", 80, "Z", 1, ""},
    {"line feed on row 25", 3, "\n", 3, ""},
    {"line end then text", 1, "ab\r\ncd", 3, "cd"},
    {"wrap then text", 79, "xyzw", 3, "zw"},
};

TEST_F(ConsoleOutputTest, WritingPastRow25ScrollsInTheConsoleColours) {
  for (const ScrollCase& test : ScrollCases) {
    ResetProgramState();
    WriteScreen(1, 2, "marker", 6, 7, 0, CharsOnly);
    MoveCursor(test.startColumn, 25);
    WriteText(test.text);
    // The marker is on row 1 only after exactly one scroll; without one it stays on row 2, and a
    // second pushes it off the screen.
    EXPECT_EQ(TrimmedRow(1), "marker") << test.name;
    EXPECT_EQ(TrimmedRow(25), test.lastRowText) << test.name;
    EXPECT_EQ(CursorColumn(), test.cursorColumn) << test.name;
    EXPECT_EQ(CursorRow(), 25) << test.name;
    // No case writes to column 80 after the scroll, so this attribute comes from the blank row
    // that was scrolled in.
    EXPECT_EQ(ScreenAttribute(80, 25), ConsoleAttribute()) << test.name;
  }
}

TEST_F(ConsoleOutputTest, TheCharacterAtTheEndOfRow25MovesUpWithTheScroll) {
  MoveCursor(80, 25);
  WriteText("Z");
  EXPECT_EQ(ScreenCharacter(80, 24), 'Z');
  EXPECT_EQ(ScreenCharacter(80, 25), ' ');
}

// With AttributesOnly the string's bytes are attributes. ResetConsole takes the one under the
// cursor and drops bit 7, so 0x9E gives 0x1E; written text, the row scrolled in and a cleared
// screen must then all use it.
TEST_F(ConsoleOutputTest, ColoursAreTheAttributeUnderTheCursorWithoutBlink) {
  WriteScreen(1, 1, "\x9E", 1, 0, 0, AttributesOnly);
  ResetConsole();
  EXPECT_EQ(ConsoleAttribute(), 0x1E);
  MoveCursor(1, 25);
  WriteText("a\r\n");
  EXPECT_EQ(ScreenAttribute(1, 24), 0x1E);
  EXPECT_EQ(ScreenAttribute(1, 25), 0x1E);
  ClearScreen();
  EXPECT_EQ(ScreenAttribute(40, 12), 0x1E);
}

TEST_F(ConsoleOutputTest, BellSoundsAfterTheScreenIsShown) {
  WriteText("a\ab\a");
  ASSERT_EQ(ToneCount(), 2);
  const std::vector<int> presents = TonePresentNumbers();
  EXPECT_GE(presents[0], 1);
  EXPECT_GT(presents[1], presents[0]);
  EXPECT_EQ(TrimmedRow(1), "ab");
}

TEST_F(ConsoleOutputTest, TextBeforeTheFirstClearAlsoGoesToPlainOutput) {
  WriteText("Can't open ");
  WriteText("file");
  EXPECT_EQ(PlainOutput(), "Can't open file");
  ClearScreen();
  WriteText("menu");
  EXPECT_EQ(PlainOutput(), "Can't open file");
  EXPECT_EQ(TrimmedRow(1), "menu");
}

TEST_F(ConsoleOutputTest, PlainOutputLeavesTheBellToTheTone) {
  WriteText("a\a\r\nb");
  EXPECT_EQ(PlainOutput(), "a\r\nb");
  EXPECT_EQ(ToneCount(), 1);
}

// Paths on the screen: MIK bytes and '?', no byte acting as a control, wrap and scroll
// as for any text. Row 2 holds a marker that a scroll moves to row 1.
struct PathCase {
  const char* name;
  int startColumn;
  int startRow;
  std::string path;
  int row;                 // the row the path ends on
  std::string rowText;     // its text without trailing blanks
  int cursorColumn;
  const char* firstRow;    // row 1 afterwards
};

// In the first row, / and d are followed by five control bytes, each shown as ?, then [2J/, one
// byte for Ж, ? for é, and /m: 15 columns from column 3, so the cursor ends on 18. \xC2\x85 is one
// well-formed character and gives one ?, while \xE2\x94 is an incomplete one and gives a ? for
// each byte.
const PathCase PathCases[] = {
    {"controls and letters", 3, 7, "/d\r\n\b\a\x1B[2J/Жé/m", 7, "  /d?????[2J/\x86?/m", 18, ""},
    {"invalid bytes one each", 1, 7, "\xFF\xE2\x94x\xC2\x85", 7, "???x?", 6, ""},
    {"wraps after column 80", 78, 7, "ab\ncd", 8, "cd", 3, ""},
    {"scrolls after row 25", 79, 25, "/\r\n/", 25, "?/", 3, "marker"},
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class WritePathTextTest : public ConsoleOutputTest, public testing::WithParamInterface<PathCase> {};

TEST_P(WritePathTextTest, ShowsEveryByteAndObeysNone) {
  const PathCase& c = GetParam();
  // Has to come first: it would blank the marker, and it ends the copying to plain output, which
  // is expected to be empty below.
  ClearScreen();
  WriteScreen(1, 2, "marker", 6, 7, 0, CharsOnly);
  MoveCursor(c.startColumn, c.startRow);
  WritePathText(c.path);
  EXPECT_EQ(TrimmedRow(c.row), c.rowText);
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(CursorRow(), c.row);
  EXPECT_EQ(TrimmedRow(1), c.firstRow);
  EXPECT_EQ(ToneCount(), 0);
  EXPECT_EQ(PlainOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, WritePathTextTest, testing::ValuesIn(PathCases));

TEST_F(ConsoleOutputTest, PathBeforeTheFirstClearGoesToPlainOutputAsSafeUtf8) {
  WriteText("Can't open file ");
  WritePathText("/tmp/d\x1B]0;x\a\r\n\xFF/Жé/mnemo.tbl");
  WriteLineEnd();
  // Plain output gets a visible UTF-8 symbol for each control byte and a no-break space for \xFF,
  // so the one real line break is that of WriteLineEnd.
  EXPECT_EQ(PlainOutput(), "Can't open file /tmp/d←]0;x•♪◙\xC2\xA0/Жé/mnemo.tbl\r\n");
  EXPECT_EQ(TrimmedRow(1), "Can't open file /tmp/d?]0;x????" "/\x86?/mnemo.tbl");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(ToneCount(), 0);
}

// Six bytes from column 5 leave the cursor on 11: unlike in WriteText, each one takes a column.
TEST_F(ConsoleOutputTest, WriteGlyphsShowsTheControlBytesThemselves) {
  MoveCursor(5, 3);
  WriteGlyphs("a\a\b\n\rz");
  EXPECT_EQ(TrimmedRow(3), "    a\a\b\n\rz");
  EXPECT_EQ(CursorColumn(), 11);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(ToneCount(), 0);
  EXPECT_EQ(PlainOutput(), "a•◘◙♪z");
}

TEST_F(ConsoleOutputTest, ClearScreenBlanksAndHomesTheCursor) {
  WriteText("some text");
  MoveCursor(30, 20);
  ClearScreen();
  for (int row = 1; row <= ScreenRows; ++row) EXPECT_EQ(TrimmedRow(row), "");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleOutputTest, ClearToEndOfLineKeepsTheCursorAndOtherRows) {
  const std::string full(ScreenColumns, '#');
  WriteScreen(1, 3, full.data(), ScreenColumns, 7, 0, CharsOnly);
  WriteScreen(1, 4, full.data(), ScreenColumns, 7, 0, CharsOnly);
  MoveCursor(5, 3);
  ClearToEndOfLine();
  EXPECT_EQ(TrimmedRow(3), "####");
  EXPECT_EQ(ScreenRowText(4), full);
  EXPECT_EQ(CursorColumn(), 5);
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(ConsoleOutputTest, MoveCursorIgnoresPositionsOffTheScreen) {
  MoveCursor(7, 8);
  // Each position has one coordinate just outside 1 to 80 or 1 to 25. The whole call is dropped,
  // not clamped: clamping {81, 8} would leave column 80.
  const int offScreen[][2] = {{0, 8}, {81, 8}, {7, 0}, {7, 26}};
  for (const auto& position : offScreen) {
    MoveCursor(position[0], position[1]);
    EXPECT_EQ(CursorColumn(), 7);
    EXPECT_EQ(CursorRow(), 8);
  }
}

struct RightCase {
  const char* text;
  int width;
  const char* expected;
};

const RightCase RightCases[] = {
    {"ab", 5, "   ab"}, {"abc", 3, "abc"}, {"abcdef", 3, "abcdef"}, {"", 2, "  "}, {"x", 0, "x"},
};

TEST_F(ConsoleOutputTest, WriteTextRightPadsInFront) {
  for (const RightCase& test : RightCases) {
    ResetProgramState();
    // The dots show where writing stopped: the comparison takes in one character more than
    // expected, and it must still be a dot.
    WriteScreen(1, 1, "....................", 20, 7, 0, CharsOnly);
    WriteTextRight(test.text, test.width);
    const std::string expected = test.expected;
    EXPECT_EQ(ScreenRowText(1).substr(0, expected.size() + 1), expected + ".") << test.text;
    EXPECT_EQ(CursorColumn(), static_cast<int>(expected.size()) + 1) << test.text;
  }
}

// Text written while a status is pending is dropped, not held back: after the poll only the new
// text appears, on row 1 because ClearScreen has put the cursor there.
TEST_F(ConsoleOutputTest, PendingStatusSilencesTextButNotScreenOperations) {
  FailIo(2);
  WriteText("hidden");
  WriteLineEnd();
  WriteTextRight("x", 4);
  WriteGlyphs("glyphs");
  WritePathText("/path");
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(PlainOutput(), "");
  WriteScreen(1, 2, "#####", 5, 7, 0, CharsOnly);
  MoveCursor(3, 2);
  ClearToEndOfLine();
  EXPECT_EQ(TrimmedRow(2), "##");
  ClearScreen();
  EXPECT_EQ(TrimmedRow(2), "");
  EXPECT_TRUE(IoStatusPending());
  EXPECT_EQ(PollIoStatus(), 2);
  WriteText("shown");
  EXPECT_EQ(TrimmedRow(1), "shown");
}

TEST_F(ConsoleOutputTest, PollReturnsTheLatestStatusOnce) {
  EXPECT_FALSE(IoStatusPending());
  EXPECT_EQ(PollIoStatus(), 0);
  FailIo(5);
  // Replaces the 5 that has not been polled; there is one status, not a queue.
  FailIo(IoStatusNotANumber);
  EXPECT_TRUE(IoStatusPending());
  EXPECT_EQ(PollIoStatus(), IoStatusNotANumber);
  EXPECT_FALSE(IoStatusPending());
  EXPECT_EQ(PollIoStatus(), 0);
}

TEST_F(ConsoleOutputTest, ResetConsoleDropsStatusAndBreak) {
  FailIo(5);
  SignalBreak();
  MoveCursor(4, 4);
  ResetConsole();
  EXPECT_FALSE(IoStatusPending());
  EXPECT_FALSE(BreakPending());
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleOutputTest, EndProgramShowsTheScreenAndExits) {
  const int presentsBefore = PresentCount();
  // RunUntilExit hands back the exit code, so the test can go on and count the one present that
  // EndProgram made.
  EXPECT_EQ(RunUntilExit([] { EndProgram(7); }), 7);
  EXPECT_EQ(PresentCount(), presentsBefore + 1);
}

}  // namespace
