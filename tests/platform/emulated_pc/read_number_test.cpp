/*
 * Types lines into ReadNumber and checks the value, the I/O status and the keys consumed. A read
 * skips blanks and empty lines, takes at most 32 characters of the next run and leaves the rest of
 * the line for later reads. After a bad run the status stays pending, and reads and discards do
 * nothing until PollIoStatus returns and clears it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/emulated_pc/console.h"
#include "platform_fixture.h"

namespace {

using ReadNumberTest = PlatformTest;

struct NumberCase {
  std::string typed;  // keys typed, Enter as \r
  int16_t value;
  bool pending;  // whether the read left the not-a-number status
};

const std::string Zeros32(32, '0');

// The low 16 bits are taken as signed: 32768 is 0x8000 and becomes -32768, and 2147483647 is
// 0x7FFFFFFF and becomes -1. Hex digits may fill all 32 bits, so $FFFFFFFF gives -1, but a decimal
// magnitude stops at 2147483647, which refuses even -2147483648.
const NumberCase NumberCases[] = {
    {"0\r", 0, false},
    {"7\r", 7, false},
    {"256\r", 256, false},
    {"32767\r", 32767, false},
    {"32768\r", -32768, false},
    {"65536\r", 0, false},
    {"65537\r", 1, false},
    {"-1\r", -1, false},
    {"-255\r", -255, false},
    {"-256\r", -256, false},
    {"$4\r", 4, false},
    {"$ffff\r", -1, false},
    {"$FfFf0005\r", 5, false},
    {"$FFFFFFFF\r", -1, false},
    {"-$10\r", -16, false},
    {"+$a\r", 10, false},
    {"+2\r", 2, false},
    {"2147483647\r", -1, false},
    {"-2147483647\r", 1, false},
    {"2 99\r", 2, false},
    {"   12\r", 12, false},
    {"\r\r  \r 3\r", 3, false},
    {"\t5\r", 5, false},  // the line input ignores the Tab
    {"00000000000000000000000000000009\r", 9, false},   // 32 characters
    {"000000000000000000000000000000009\r", 0, false},  // 33: the 9 is not read
    {"2.5\r", 0, true},
    {"3x\r", 0, true},
    {"x\r", 0, true},
    {"+\r", 0, true},
    {"-\r", 0, true},
    {"$\r", 0, true},
    {"$-1\r", 0, true},
    {"+-1\r", 0, true},
    {"$g\r", 0, true},
    {"2147483648\r", 0, true},
    {"-2147483648\r", 0, true},
    {"$100000000\r", 0, true},
    {"111111111111111111111111111111111\r", 0, true},
};

TEST_F(ReadNumberTest, ReadsTheRunAsASigned32BitNumberAndKeepsTheLow16Bits) {
  for (const NumberCase& test : NumberCases) {
    ResetProgramState();
    ScriptText(test.typed);
    EXPECT_EQ(ReadNumber(), test.value) << test.typed;
    // IoStatusPending only looks, so it has to come before the poll, which clears the status.
    EXPECT_EQ(IoStatusPending(), test.pending) << test.typed;
    EXPECT_EQ(PollIoStatus(), test.pending ? IoStatusNotANumber : 0) << test.typed;
    EXPECT_EQ(ScriptRemaining(), 0) << test.typed;
  }
}

TEST_F(ReadNumberTest, OnlyThe32FirstCharactersOfARunAreUsedAndTheRestStays) {
  ScriptText(Zeros32 + "45 6\r");
  EXPECT_EQ(ReadNumber(), 0);
  EXPECT_FALSE(IoStatusPending());
  EXPECT_EQ(ReadNumber(), 45);
  EXPECT_EQ(ReadNumber(), 6);
}

TEST_F(ReadNumberTest, EmptyLinesOnlyMoveTheCursorDown) {
  // From row 7 the empty line and the blank one lead to row 9, where the 5 is echoed, and its
  // Enter moves on to row 10.
  MoveCursor(1, 7);
  ScriptText("\r  \r5\r");
  EXPECT_EQ(ReadNumber(), 5);
  EXPECT_EQ(TrimmedRow(9), "5");
  EXPECT_EQ(CursorRow(), 10);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ReadNumberTest, WithAStatusPendingNothingIsReadAndTheResultIs0) {
  FailIo(IoStatusNotANumber);
  ScriptText("42\r");
  EXPECT_EQ(ReadNumber(), 0);
  DiscardInputLine();
  // The three keys are the two digits and the Enter, all untouched by the read and the discard.
  EXPECT_EQ(ScriptRemaining(), 3);
  EXPECT_EQ(PollIoStatus(), IoStatusNotANumber);
  EXPECT_EQ(ReadNumber(), 42);
}

TEST_F(ReadNumberTest, DiscardDropsTheRestOfTheLineWithItsEnd) {
  ScriptText("2 junk 9\r7\r");
  EXPECT_EQ(ReadNumber(), 2);
  DiscardInputLine();
  EXPECT_EQ(ScriptRemaining(), 2);
  EXPECT_EQ(ReadNumber(), 7);
}

TEST_F(ReadNumberTest, DiscardAfterAWholeLineIsUsedReadsTheNextLine) {
  // The first discard takes the end of the line that held the 8. The second has no line left, so
  // it reads "9 1" and drops it.
  ScriptText("8\r9 1\r3\r");
  EXPECT_EQ(ReadNumber(), 8);
  DiscardInputLine();
  DiscardInputLine();
  EXPECT_EQ(ReadNumber(), 3);
}

TEST_F(ReadNumberTest, NotANumberLeavesTheRestOfTheLineForTheNextReadOnceThePollClearsIt) {
  // The bad run "x" is used up, while the 4 survives because the discard is ignored.
  ScriptText("x 4\r");
  EXPECT_EQ(ReadNumber(), 0);
  DiscardInputLine();  // does nothing: the status is pending
  EXPECT_EQ(PollIoStatus(), IoStatusNotANumber);
  EXPECT_EQ(ReadNumber(), 4);
}

}  // namespace
