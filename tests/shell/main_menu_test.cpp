// The menu through the whole program: what each typed line leads to.
#include <string>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/screen.h"
#include "shell/program.h"
#include "table/table_store.h"
#include "tests/support/test_backend.h"
#include "shell_fixture.h"

namespace {

// Entry 0 is expected on screen row 1, so the typed line starts on row 7.
const char* const MenuLines[] = {"Enter Your selection:",
                                 "  0) Quit",
                                 "  1) Edit Ycode instruction mnemonics.",
                                 "  2) Edit Long Ycode mnemonics",
                                 "  3) Edit Std proc/func names",
                                 "  4) Edit Real (FP) instructions"};

enum class Outcome {
  Leaves,   // the menu is left: no change was made, so the program ends with 0
  Redrawn,  // the table editor ignored the choice and the menu was drawn again
  Refused,  // the menu keeps waiting on the next line, not drawn again
  Opens,    // the table editor shows a table
};

struct ChoiceCase {
  const char* typed;  // lines, each ended by Enter
  Outcome outcome;
  int tableKind;  // the number of the table that Opens shows
};

// A test name from the typed lines, e.g. "Minus255Enter".
std::string CaseName(const char* typed) {
  // gtest allows only letters, digits and underscores in a test name, so the signs that occur in
  // the typed lines are spelled out.
  std::string name;
  for (const char* character = typed; *character != '\0'; ++character) {
    switch (*character) {
      case '\r': name += "Enter"; break;
      case ' ': name += "_"; break;
      case '-': name += "Minus"; break;
      case '+': name += "Plus"; break;
      case '$': name += "Hex"; break;
      case '.': name += "Point"; break;
      default: name += *character;
    }
  }
  return name;
}

class MainMenuTest : public ShellTest, public ::testing::WithParamInterface<ChoiceCase> {
 protected:
  void SetUp() override {
    // The base goes first: it makes the directory that WriteTable writes into.
    ShellTest::SetUp();
    WriteTable(PatternImage(1));
  }
};

std::string Row(int row) {
  std::string text = ScreenRowText(row);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool ScreenContains(const std::string& text) {
  for (int row = 1; row <= ScreenRows; ++row) {
    if (ScreenRowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

void ExpectMenuOnRowsOneToSix() {
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(Row(row), MenuLines[row - 1]) << "row " << row;
}

TEST_P(MainMenuTest, TypedChoice) {
  const ChoiceCase& choice = GetParam();
  ScriptText(choice.typed);
  int lines = 0;
  // Each Enter moves the cursor one row down from row 7: "9\r6\r" has two, so the cursor ends on
  // row 9.
  for (const char* character = choice.typed; *character != '\0'; ++character) lines += *character == '\r';

  if (choice.outcome == Outcome::Leaves) {
    EXPECT_EQ(RunUntilExit(RunProgram), 0);
    ExpectMenuOnRowsOneToSix();  // the screen is not cleared and no question asked
    EXPECT_EQ(Row(25), "");
    EXPECT_EQ(CursorRow(), 7 + lines);
    return;
  }
  // The program would wait for more keys, so the run is ended by the exception of the empty
  // script, and the screen is judged as it stood at that moment. Nothing may remain in the script,
  // or the program stopped before it had read the whole choice.
  EXPECT_THROW(RunUntilExit(RunProgram), TestScriptExhausted);
  EXPECT_EQ(ScriptRemaining(), 0);
  switch (choice.outcome) {
    case Outcome::Redrawn:
      ExpectMenuOnRowsOneToSix();
      // An empty row 7 tells Redrawn from Refused: the typed text is gone, so the screen was
      // cleared before the menu was drawn again.
      EXPECT_EQ(Row(7), "");
      EXPECT_EQ(CursorRow(), 7);
      EXPECT_EQ(CursorColumn(), 1);
      break;
    case Outcome::Refused: {
      ExpectMenuOnRowsOneToSix();
      std::string typed = choice.typed;
      // Only the first typed line stands on row 7; later ones are on the rows below.
      typed = typed.substr(0, typed.find('\r'));
      EXPECT_EQ(Row(7), typed.substr(0, typed.find_last_not_of(' ') + 1));
      EXPECT_EQ(CursorRow(), 7 + lines);
      EXPECT_EQ(CursorColumn(), 1);
      break;
    }
    case Outcome::Opens:
      EXPECT_TRUE(ScreenContains(LayoutOf(TableKind(choice.tableKind)).title))
          << "the grid of table " << choice.tableKind << " should be shown; row 1: " << Row(1);
      for (int other = 1; other <= TableKindCount; ++other) {
        // "Long Ycode instructions" holds "Ycode instructions".
        const std::string title = LayoutOf(TableKind(choice.tableKind)).title;
        // Looking for table 1's title would succeed while table 2 is shown, so a title contained
        // in the expected one is left out.
        if (other != choice.tableKind && title.find(LayoutOf(TableKind(other)).title) == std::string::npos) {
          EXPECT_FALSE(ScreenContains(LayoutOf(TableKind(other)).title)) << other;
        }
      }
      break;
    // Handled by the early return above; listed so that the switch names every Outcome.
    case Outcome::Leaves:
      break;
  }
}

// The outcomes fit a number cut to 16 signed bits: 0 leaves, 1 to 4 open a table, anything larger
// is refused, and a negative one reaches the table editor, which goes by its low byte. So 65537 is
// 1 and opens table 1; 32768 becomes -32768, whose low byte is 0, and the menu is redrawn; -255 is
// FF01 in hex and opens table 1. Text that is no number, or one past 32 bits such as $100000000,
// counts as 0 and leaves, but a blank line only makes the menu wait on.
INSTANTIATE_TEST_SUITE_P(
    Choices, MainMenuTest,
    ::testing::Values(
        ChoiceCase{"0\r", Outcome::Leaves, 0}, ChoiceCase{"x\r", Outcome::Leaves, 0},
        ChoiceCase{"3x\r", Outcome::Leaves, 0}, ChoiceCase{"2.5\r", Outcome::Leaves, 0},
        ChoiceCase{"65536\r", Outcome::Leaves, 0}, ChoiceCase{"-0\r", Outcome::Leaves, 0},
        ChoiceCase{"\r   \r0\r", Outcome::Leaves, 0}, ChoiceCase{"7\r0\r", Outcome::Leaves, 0},
        ChoiceCase{"1\r", Outcome::Opens, 1}, ChoiceCase{"2\r", Outcome::Opens, 2},
        ChoiceCase{"3\r", Outcome::Opens, 3}, ChoiceCase{"4\r", Outcome::Opens, 4},
        ChoiceCase{"-255\r", Outcome::Opens, 1}, ChoiceCase{"65537\r", Outcome::Opens, 1},
        ChoiceCase{"$4\r", Outcome::Opens, 4}, ChoiceCase{"+2\r", Outcome::Opens, 2},
        ChoiceCase{"2 and more words\r", Outcome::Opens, 2}, ChoiceCase{"  3\r", Outcome::Opens, 3},
        ChoiceCase{"-65532\r", Outcome::Opens, 4},
        ChoiceCase{"-1\r", Outcome::Redrawn, 0}, ChoiceCase{"-256\r", Outcome::Redrawn, 0},
        ChoiceCase{"-32768\r", Outcome::Redrawn, 0}, ChoiceCase{"-4\r", Outcome::Redrawn, 0},
        ChoiceCase{"5\r", Outcome::Refused, 0}, ChoiceCase{"7\r", Outcome::Refused, 0},
        ChoiceCase{"255\r", Outcome::Refused, 0}, ChoiceCase{"256\r", Outcome::Refused, 0},
        ChoiceCase{"32767\r", Outcome::Refused, 0}, ChoiceCase{"32768\r", Outcome::Redrawn, 0},
        ChoiceCase{"\r", Outcome::Refused, 0}, ChoiceCase{"   \r", Outcome::Refused, 0},
        ChoiceCase{"9\r6\r", Outcome::Refused, 0},
        ChoiceCase{"$FFFF\r", Outcome::Redrawn, 0}, ChoiceCase{"$10004\r", Outcome::Opens, 4},
        ChoiceCase{"$fffffffe\r", Outcome::Redrawn, 0}, ChoiceCase{"$100000000\r", Outcome::Leaves, 0},
        ChoiceCase{"2147483647\r", Outcome::Redrawn, 0}, ChoiceCase{"2147483648\r", Outcome::Leaves, 0},
        ChoiceCase{"-2147483647\r", Outcome::Opens, 1}, ChoiceCase{"$\r", Outcome::Leaves, 0},
        ChoiceCase{"+\r", Outcome::Leaves, 0}, ChoiceCase{"-$3\r", Outcome::Redrawn, 0},
        ChoiceCase{"00000000000000000000000000000002\r", Outcome::Opens, 2},
        ChoiceCase{"000000000000000000000000000000003\r", Outcome::Leaves, 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return CaseName(info.param.typed); });

using MainMenuBreakTest = ShellTest;

TEST_F(MainMenuBreakTest, CtrlBreakWhileTypingEndsWithCaretC) {
  WriteTable(PatternImage(1));
  ScriptText("12");
  ScriptBreak();
  // These keys must stay without effect: had the break been ignored, the line would read 120,
  // which is refused, and the run would not end with 255.
  ScriptText("0\r");
  EXPECT_EQ(RunUntilExit(RunProgram), 255);
  EXPECT_EQ(ScreenRowText(7).substr(0, 4), "12^C");
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' ')) << "no save question after a break";
  // The file must still hold the bytes written at the start, as a break ends the run without
  // saving.
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(1));
}

}  // namespace
