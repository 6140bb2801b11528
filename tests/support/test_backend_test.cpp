/*
 * Checks the test backend itself: the scripted keyboard, the screen in memory, the tones and the
 * host. The tests queue steps with the Script functions, let Display().waitForInput or TakeKey use
 * them up, and count what is left with ScriptRemaining. All of this state belongs to the process,
 * so the fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/display_backend.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/emulated_pc/screen.h"
#include "platform/system/host.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_backend.h"
#include "tests/support/typed_keys.h"

namespace {

class TestBackendTest : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};

TEST_F(TestBackendTest, WaitingPastTheEndOfTheScriptThrowsAndSaysSo) {
  for (int milliseconds : {-1, 5}) {
    // The second round needs a script of its own: an unlimited wait passes over the idle step and
    // throws at once, while a timed wait takes that step and throws only on the next call.
    ResetProgramState();
    ScriptIdle();
    if (milliseconds < 0) {
      try {
        Display().waitForInput(milliseconds);
        ADD_FAILURE() << "no throw";
      } catch (const TestScriptExhausted& exhausted) {
        EXPECT_NE(std::string(exhausted.what()).find("ran out"), std::string::npos);
      }
    } else {
      Display().waitForInput(milliseconds);  // the idle step
      EXPECT_THROW(Display().waitForInput(milliseconds), TestScriptExhausted);
    }
  }
}

TEST_F(TestBackendTest, ZeroWaitConsumesNothingEvenWithAnEmptyScript) {
  Display().waitForInput(0);
  ScriptText("a");
  Display().waitForInput(0);
  EXPECT_EQ(ScriptRemaining(), 1);
}

TEST_F(TestBackendTest, ATimedWaitConsumesExactlyOneStep) {
  ScriptText("ab");
  Display().waitForInput(5);
  EXPECT_EQ(ScriptRemaining(), 1);
  KeyCode key = 0;
  ASSERT_TRUE(KeyWaiting(key));
  EXPECT_EQ(key, KeyOfCharacter('a'));
}

TEST_F(TestBackendTest, AnUnlimitedWaitSkipsIdleStepsUpToAKeyOrBreak) {
  ScriptIdle(4);
  ScriptBreak();
  ScriptText("c");
  // Takes four idle steps and the break, five of the six scripted, and leaves the c unread.
  Display().waitForInput(-1);
  EXPECT_TRUE(BreakPending());
  EXPECT_EQ(ScriptRemaining(), 1);
}

TEST_F(TestBackendTest, ScriptTextTypesWithUsScanCodes) {
  ScriptText("A1 \r");
  // The scan code is the high byte and the character the low one: 0x1E and 0x41 for A.
  EXPECT_EQ(TakeKey(), 0x1E41);
  EXPECT_EQ(TakeKey(), 0x0231);
  EXPECT_EQ(TakeKey(), 0x3920);
  EXPECT_EQ(TakeKey(), KeyEnter);
}

TEST_F(TestBackendTest, RunUntilExitGivesTheExitCodeOrMinus1) {
  EXPECT_EQ(RunUntilExit([] {}), -1);
  EXPECT_EQ(RunUntilExit([] { EndProgram(0); }), 0);
  EXPECT_EQ(RunUntilExit([] { Host().exit(42); }), 42);
}

TEST_F(TestBackendTest, TonesRecordThePresentBeforeThem) {
  Display().present();
  Display().present();
  SoundTone();
  EXPECT_EQ(ToneCount(), 1);
  // Only two presents are made here, so the third comes from SoundTone, which shows the screen
  // before it sounds.
  EXPECT_EQ(TonePresentNumbers(), std::vector<int>{3});
}

TEST_F(TestBackendTest, ExecutablePathDefaultsAndCanBeSet) {
  EXPECT_EQ(Host().executablePath(), "/nonexistent/mnemo");
  SetTestExecutablePath("/tmp/x/mnemo");
  EXPECT_EQ(Host().executablePath(), "/tmp/x/mnemo");
  ResetProgramState();
  EXPECT_EQ(Host().executablePath(), "/nonexistent/mnemo");
}

// Dirties the script, key buffer, screen, tones and I/O status first, since a reset of untouched
// state would prove nothing.
TEST_F(TestBackendTest, InstallResetsEverything) {
  ScriptText("abc");
  PushKey(KeyEsc);
  WriteText("text");
  SoundTone();
  FailIo(3);
  ResetProgramState();
  KeyCode key = 0;
  EXPECT_EQ(ScriptRemaining(), 0);
  EXPECT_FALSE(KeyWaiting(key));
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(PlainOutput(), "");
  EXPECT_EQ(ToneCount(), 0);
  EXPECT_EQ(PresentCount(), 0);
  EXPECT_FALSE(IoStatusPending());
}

TEST_F(TestBackendTest, ScreenAccessorsReadTheEmulatedScreen) {
  WriteScreen(80, 25, "Q", 1, 0x0C, 0x01, CharsWithAttribute);
  EXPECT_EQ(ScreenCharacter(80, 25), 'Q');
  // Background 1 goes in the high four bits and foreground 0x0C in the low four, giving 0x1C.
  EXPECT_EQ(ScreenAttribute(80, 25), 0x1C);
  EXPECT_EQ(ScreenRowText(25).size(), 80u);
  EXPECT_EQ(ScreenRowText(25).back(), 'Q');
}

}  // namespace
