/*
 * Feeds scripted keys through the line editing beneath ReadNumber and checks both the numbers
 * parsed and the echo on the screen. DiscardInputLine follows each read in the table test, so that
 * the next number comes from a fresh line. Separate tests cover wrapping, the length limit and
 * waiting for keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/emulated_pc/console.h"
#include "platform_fixture.h"

namespace {

using LineInputTest = PlatformTest;

struct LineCase {
  const char* name;
  std::vector<KeyCode> keys;
  std::vector<int16_t> numbers;  // read one per line, the rest of each line discarded
  const char* lastEcho;          // the last line as echoed on the screen
};

// With 125 blanks a 126-character line has room for one more, so of "78" only the 7 is kept and
// echoed.
const std::string Blanks125(125, ' ');

// Recall copies from the previous line by position. After 123, two Ctrl-D give 1 and 2, hence 12;
// typing 9 and then Ctrl-F adds the rest from the second character, hence 923. A previous line no
// longer than the current one adds nothing.
const LineCase LineCases[] = {
    {"backspace", Typed("12\b3\r"), {13}, "13"},
    {"ctrl-h", Typed("12") + std::vector<KeyCode>{KeyCtrlH} + Typed("3\r"), {13}, "13"},
    {"ctrl-s", Typed("12\x13" "3\r"), {13}, "13"},
    {"backspace on an empty line", Typed("\b\b4\r"), {4}, "4"},
    {"esc", Typed("99\x1B" "5\r"), {5}, "5"},
    {"ctrl-a", Typed("99\x01" "5\r"), {5}, "5"},
    {"ctrl-d recalls one", Typed("123\r\x04\x04\r"), {123, 12}, "12"},
    {"ctrl-f recalls the rest", Typed("123\r9\x06\r"), {123, 923}, "923"},
    {"ctrl-f when not longer", Typed("12\r345\x06\x04\r"), {12, 345}, "345"},
    {"ctrl-d after deleting", Typed("45\r6\b\x04\r"), {45, 4}, "4"},
    {"ctrl-z and other controls ignored", Typed("1\x1A\x02\x07\t\n2\r"), {12}, "12"},
    {"ctrl-c is no break in the line", Typed("3\x03" "4\r"), {34}, "34"},
    {"extended keys ignored",
     Typed("1") + std::vector<KeyCode>{KeyLeft, KeyF1, KeyDelete, MakeKey(0x4B, 0)} + Typed("2\r"),
     {12},
     "12"},
    {"keypad enter ends the line", Typed("6") + std::vector<KeyCode>{KeyKeypadEnter}, {6}, "6"},
    {"126 characters at most", Typed(Blanks125 + "78\r"), {7}, "7"},
};

TEST_F(LineInputTest, EditingKeysShapeTheLine) {
  for (const LineCase& test : LineCases) {
    ResetProgramState();
    ScriptKeyList(test.keys);
    for (int16_t number : test.numbers) {
      EXPECT_EQ(ReadNumber(), number) << test.name;
      DiscardInputLine();
    }
    EXPECT_EQ(PollIoStatus(), 0) << test.name;
    EXPECT_EQ(ScriptRemaining(), 0) << test.name;
    // The echo of the last line ends where the cursor went down to the next row.
    const int echoRow = CursorRow() - 1;
    std::string echoed = TrimmedRow(echoRow);
    if (echoRow > 1 && echoed.find_first_not_of(' ') == std::string::npos) {
      echoed = TrimmedRow(echoRow - 1) + echoed;  // a line that wrapped
    }
    // Leading blanks are typed input too and would spoil the comparison. A row with nothing else
    // gives npos here, which erases the whole string.
    echoed.erase(0, echoed.find_first_not_of(' '));
    EXPECT_EQ(echoed, test.lastEcho) << test.name;
    EXPECT_EQ(CursorColumn(), 1) << test.name;
  }
}

TEST_F(LineInputTest, EchoWrapsAndScrollsLikeOtherText) {
  // Three digits fit from column 78. The wrap scrolls once and the Enter scrolls again, which
  // lifts "123" from row 25 to row 23 and "45" to row 24.
  MoveCursor(78, 25);
  ScriptText("12345\r");
  EXPECT_EQ(ReadNumber(), 12345);
  EXPECT_EQ(ScreenRowText(23).substr(77), "123");
  EXPECT_EQ(TrimmedRow(24), "45");
  EXPECT_EQ(TrimmedRow(25), "");
  EXPECT_EQ(CursorRow(), 25);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(LineInputTest, ExtraCharactersOfAFullLineAreNotEchoed) {
  ScriptText(std::string(126, '1') + "99\r");
  // A run of this many ones does not fit 32 bits, so the read leaves a status that the poll
  // clears; only the echo matters here.
  ReadNumber();
  PollIoStatus();
  // 126 characters fill row 1 and 46 columns of row 2; the Enter moved the cursor to row 3.
  EXPECT_EQ(TrimmedRow(2), std::string(46, '1'));
  EXPECT_EQ(CursorRow(), 3);
}

TEST_F(LineInputTest, WaitsThroughIdleCyclesForKeys) {
  ScriptIdle(3);
  ScriptText("5\r");
  EXPECT_EQ(ReadNumber(), 5);
}

}  // namespace
