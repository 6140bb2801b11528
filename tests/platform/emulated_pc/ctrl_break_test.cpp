/*
 * Raises a break, directly or from the key script, and then calls a console read or write that has
 * to end the program. RunUntilExit returns the exit code, after which the tests inspect the
 * screen, the cursor and the pending flag. Direct screen operations are the contrast: they do
 * their work and leave the break pending.
 */
#include <gtest/gtest.h>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/emulated_pc/screen.h"
#include "platform_fixture.h"

namespace {

using CtrlBreakTest = PlatformTest;

constexpr int BreakExit = 255;

struct BreakCase {
  const char* name;
  void (*body)();
  const char* rowText;  // row 1 afterwards
};

const BreakCase BreakCases[] = {
    {"text output",
     [] {
       SignalBreak();
       WriteText("never");
     },
     "^C"},
    {"line end",
     [] {
       SignalBreak();
       WriteLineEnd();
     },
     "^C"},
    {"text with a status pending",
     [] {
       // The ^C has to appear even though an I/O status is pending at the time of the write.
       FailIo(IoStatusNotANumber);
       SignalBreak();
       WriteText("hidden");
     },
     "^C"},
    {"key read, break arriving while it waits",
     [] {
       ScriptBreak();
       ReadKey();
     },
     "^C"},
    {"key read with a key queued",
     [] {
       ScriptText("k");
       SignalBreak();
       ReadKey();
     },
     "^C"},
    {"key read of an extended key's scan code",
     [] {
       // F1's first read gives 0 and leaves its scan code due; the break wins over that second
       // half of the key.
       ScriptKey(KeyF1);
       ReadKey();
       SignalBreak();
       ReadKey();
     },
     "^C"},
    {"line input",
     [] {
       // Both digits are echoed before the break arrives, so the ^C follows them on the same row.
       ScriptText("12");
       ScriptBreak();
       ReadNumber();
     },
     "12^C"},
};

TEST_F(CtrlBreakTest, NextReadOrWriteEndsWithCaretCAnd255) {
  for (const BreakCase& test : BreakCases) {
    // SetUp runs once for the whole test, so each table row needs its own reset.
    ResetProgramState();
    ClearScreen();
    EXPECT_EQ(RunUntilExit(test.body), BreakExit) << test.name;
    EXPECT_FALSE(BreakPending()) << test.name << ": the break was handled";
    EXPECT_EQ(TrimmedRow(1), test.rowText) << test.name;
    EXPECT_EQ(CursorColumn(), 1) << test.name;
    EXPECT_EQ(CursorRow(), 2) << test.name;
  }
}

TEST_F(CtrlBreakTest, BreakWhileWaitingForAKeyEndsTheWait) {
  ScriptIdle(2);
  ScriptBreak();
  ScriptText("never read");
  EXPECT_EQ(RunUntilExit([] { ReadKey(); }), BreakExit);
  // The idle cycles and the break are used up, while all ten characters of the text stay in the
  // script.
  EXPECT_EQ(ScriptRemaining(), 10);
}

TEST_F(CtrlBreakTest, BeforeTheFirstClearTheCaretCGoesToPlainOutput) {
  WriteText("loading ");
  SignalBreak();
  EXPECT_EQ(RunUntilExit([] { WriteText("x"); }), BreakExit);
  EXPECT_EQ(PlainOutput(), "loading ^C\r\n");
}

TEST_F(CtrlBreakTest, ScreenOperationsDoNotNoticeTheBreak) {
  SignalBreak();
  ClearScreen();
  MoveCursor(3, 3);
  ClearToEndOfLine();
  WriteScreen(1, 1, "ok", 2, 7, 0, CharsOnly);
  EXPECT_TRUE(BreakPending());
  EXPECT_EQ(TrimmedRow(1), "ok");
}

}  // namespace
