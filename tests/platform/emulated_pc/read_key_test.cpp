/*
 * Scripts keys and checks the bytes ReadKey returns: a character key gives one byte, an extended
 * key gives 0 and then its scan code on the next call. Reading shows the screen first, echoes
 * nothing and leaves a pending I/O status alone. ReadTypedKey returns bytes in the same form but
 * skips pasted keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/emulated_pc/console.h"
#include "platform_fixture.h"

namespace {

using ReadKeyTest = PlatformTest;

struct ReadKeyCase {
  KeyCode key;
  std::vector<uint8_t> reads;  // what successive ReadKey calls return
};

const ReadKeyCase ReadKeyCases[] = {
    {KeyOfCharacter('a'), {'a'}},
    {KeyEsc, {0x1B}},
    {KeyEnter, {0x0D}},
    {KeyKeypadEnter, {0x0D}},
    {KeyF1, {0, 0x3B}},
    {KeyF12, {0, 0x86}},
    {KeyAltX, {0, 0x2D}},
    {KeyUp, {0, 0x48}},
    {MakeKey(0x48, 0), {0, 0x48}},
    {KeyCtrlHome, {0, 0x77}},
    {MakeKey(0, 0xE0), {0xE0}},  // a typed character 0xE0, not a cursor key
    {MakeKey(0, 0xCF), {0xCF}},
};

TEST_F(ReadKeyTest, ExtendedKeysGive0ThenTheirScanCode) {
  for (const ReadKeyCase& test : ReadKeyCases) {
    ResetProgramState();
    // The trailing 'z' shows that the key gave exactly the listed bytes; one too many or too few
    // would shift it.
    ScriptKeys({test.key, KeyOfCharacter('z')});
    for (uint8_t expected : test.reads) EXPECT_EQ(ReadKey(), expected) << std::hex << test.key;
    EXPECT_EQ(ReadKey(), 'z') << std::hex << test.key;
    EXPECT_EQ(ScriptRemaining(), 0);
  }
}

TEST_F(ReadKeyTest, DoesNotEchoAndWorksWithAStatusPending) {
  FailIo(5);
  ScriptText("q");
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_EQ(TrimmedRow(1), "");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_TRUE(IoStatusPending());
}

TEST_F(ReadKeyTest, ShowsTheScreenBeforeWaiting) {
  ScriptIdle(2);
  ScriptText("k");
  const int presentsBefore = PresentCount();
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_GT(PresentCount(), presentsBefore);
}

TEST_F(ReadKeyTest, RunningOutOfScriptThrows) {
  // The single idle cycle has no key behind it, so the wait runs off the end of the script.
  ScriptIdle(1);
  EXPECT_THROW(ReadKey(), TestScriptExhausted);
}

}  // namespace

namespace {

// The save question's read: pasted keys are taken and dropped, typed ones answer, a break
// still ends the wait.
TEST_F(ReadKeyTest, ReadTypedKeyDropsPastedKeys) {
  ScriptPastedText("yn");
  ScriptText("q");
  EXPECT_EQ(ReadTypedKey(), 'q');
  EXPECT_EQ(ScriptRemaining(), 0);
  PushKey(KeyOfCharacter('y'), true);
  PushKey(KeyF1);
  // The pasted 'y' is dropped and F1 answers with its leading 0; its scan code is still due on the
  // next call.
  EXPECT_EQ(ReadTypedKey(), 0);
  EXPECT_EQ(ReadTypedKey(), KeyScan(KeyF1));
  ScriptPastedText("y");
  ScriptBreak();
  EXPECT_EQ(RunUntilExit([] { ReadTypedKey(); }), 255);
}

}  // namespace
