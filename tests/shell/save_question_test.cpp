// The question at the end of a run, asked only after a change.
#include <string>
#include <vector>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/screen.h"
#include "shell/shutdown.h"
#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/test_backend.h"
#include "shell_fixture.h"

namespace {

const std::string Question = "Update changes? (Y/N)";
// Keys without a character have a zero low byte. In four of these constants the high byte equals
// the ASCII code of an answer letter (0x59 is 'Y'), so a question that looked at the scan code
// instead of the character would wrongly take them as answers.
constexpr KeyCode KeyShiftF6 = 0x5900;          // scan code 'Y'
constexpr KeyCode KeyAltKeypadPlus = 0x4E00;    // scan code 'N'
// The letter key itself held with Alt: the low byte is zero here too, so it must not count as Y.
constexpr KeyCode KeyAltY = 0x1500;
constexpr KeyCode KeyAlt2 = 0x7900;   // scan code 'y'
constexpr KeyCode KeyAltF7 = 0x6E00;  // scan code 'n'
const std::vector<KeyCode> IgnoredKeys = {
    KeyOfCharacter('1'), KeyOfCharacter('0'), KeyEnter, KeyEsc,   KeyUp, KeyF1,
    KeyShiftF6,          KeyAltKeypadPlus,    KeyAltY,  KeyOfCharacter('x'), KeyOfCharacter(' '), KeyKeypadEnter,
    KeyAlt2,             KeyAltF7};

// ShutDown returns when it succeeds, so EndProgram supplies the exit code 0 that the tests expect.
// RunUntilExit gives -1 for a function that merely returns.
void ShutDownAndEnd() {
  ShutDown();
  EndProgram(0);
}

class SaveQuestionTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The file holds pattern 1 and the store pattern 2, so the file's bytes after the run tell
    // whether a save took place.
    WriteAndLoadTable(PatternImage(1));
    SetStoreImage(PatternImage(2));
    // Something on row 25 that the question must clear.
    MoveCursor(1, 25);
    // One character short of the 80 columns, so that the write does not run past the end of the
    // last row.
    WriteText(std::string(79, '#'));
    // The cursor is left away from row 25, so the question has to find its own place.
    MoveCursor(1, 3);
  }
};

struct AnswerCase {
  const char* name;
  bool ignoredKeysFirst;
  KeyCode answer;
  bool saves;
};

class SaveAnswerTest : public SaveQuestionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SaveAnswerTest, AnswerDecides) {
  const AnswerCase& shape = GetParam();
  Store.tablesModified = true;
  // The ignored keys come first in the script, so the answer counts only if the question skips all
  // of them and goes on reading.
  if (shape.ignoredKeysFirst) {
    for (KeyCode key : IgnoredKeys) ScriptKey(key);
  }
  ScriptKey(shape.answer);
  EXPECT_EQ(RunUntilExit(ShutDownAndEnd), 0);
  // Nothing is left in the script: the ignored keys and the answer were all read.
  EXPECT_EQ(ScriptRemaining(), 0);
  std::string row = Question;
  // Padding to the full 80 columns makes the comparison fail if any '#' from SetUp is still on the
  // row.
  row.resize(80, ' ');
  EXPECT_EQ(ScreenRowText(25), row) << "nothing echoed";
  EXPECT_EQ(CursorRow(), 25);
  // Columns count from 1: the question has 21 characters, so the cursor waits in column 22.
  EXPECT_EQ(CursorColumn(), static_cast<int>(Question.size()) + 1);
  EXPECT_EQ(ToneCount(), 0);
  EXPECT_EQ(ReadWholeFile(TablePath()), shape.saves ? PatternImage(2) : PatternImage(1));
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveAnswerTest,
    ::testing::Values(AnswerCase{"UpperY", false, KeyOfCharacter('Y'), true},
                      AnswerCase{"LowerY", false, KeyOfCharacter('y'), true},
                      AnswerCase{"UpperN", false, KeyOfCharacter('N'), false},
                      AnswerCase{"LowerN", false, KeyOfCharacter('n'), false},
                      AnswerCase{"LowerYAfterIgnoredKeys", true, KeyOfCharacter('y'), true},
                      AnswerCase{"UpperNAfterIgnoredKeys", true, KeyOfCharacter('N'), false}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(SaveQuestionTest, IgnoredKeysKeepItWaiting) {
  Store.tablesModified = true;
  for (KeyCode key : IgnoredKeys) ScriptKey(key);
  // The exception means that the program asked for another key after the script ran out, so none
  // of these keys was taken as an answer, not even as a No.
  EXPECT_THROW(RunUntilExit(ShutDownAndEnd), TestScriptExhausted);
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(1));
}

TEST_F(SaveQuestionTest, NoChangeNoQuestion) {
  Store.tablesModified = false;
  ScriptText("Y");
  EXPECT_EQ(RunUntilExit(ShutDownAndEnd), 0);
  // The Y is still unread, which shows that no key was waited for.
  EXPECT_EQ(ScriptRemaining(), 1);
  EXPECT_EQ(ScreenRowText(25), std::string(79, '#') + " ");
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(1));
}

TEST_F(SaveQuestionTest, StatusLeftByAWordDoesNotSilenceTheQuestionOrTheSave) {
  Store.tablesModified = true;
  // An I/O status is already set when shutdown begins; both the question's output and the write of
  // the file must still go through.
  FailIo(IoStatusNotANumber);
  ScriptText("Y");
  EXPECT_EQ(RunUntilExit(ShutDownAndEnd), 0);
  EXPECT_EQ(ScreenRowText(25).substr(0, Question.size()), Question);
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(2));
}

TEST_F(SaveQuestionTest, CtrlBreakAtTheQuestionLosesTheChanges) {
  Store.tablesModified = true;
  // The break comes before the Y, so the run ends with 255 and the file keeps pattern 1.
  ScriptBreak();
  ScriptText("Y");
  EXPECT_EQ(RunUntilExit(ShutDownAndEnd), 255);
  // The line end after ^C on the last row scrolls the screen up by one.
  EXPECT_EQ(ScreenRowText(24).substr(0, Question.size() + 2), Question + "^C");
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(1));
}

}  // namespace
