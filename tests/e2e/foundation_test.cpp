// Start-up, the main menu, leaving with and without the save question, Ctrl-C and the
// terminal as the program leaves it.
#include <gtest/gtest.h>

#include "harness/keys.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_restored.h"

namespace e2e {
namespace {

// Drives the running program through a MnemoSession: keys go in, then the screen rows, the cursor,
// the exit code and the table file are compared with what is expected. Tests that leave from the
// menu follow one order: start, wait for the menu, change or refuse something, come back to the
// menu, leave, and then compare the file. Waits come before comparisons because the program draws
// in its own time. The file is read after the exit, since saving is part of leaving. Parameterised
// suites hold their cases in small structs, and each test starts a session of its own, so no state
// passes between them.
const char* const MenuLines[6] = {
    "Enter Your selection:",
    "  0) Quit",
    "  1) Edit Ycode instruction mnemonics.",
    "  2) Edit Long Ycode mnemonics",
    "  3) Edit Std proc/func names",
    "  4) Edit Real (FP) instructions",
};

// Rows are compared over their full width, so a stray character left to the right of the text
// fails the test. A text longer than the width is cut by resize, and the width counts bytes, which
// equals columns for plain ASCII only.
std::string Padded(std::string text, int width = 80) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

TEST(Menu, ShowsItsSixLinesAndWaitsOnRowSeven) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  // Screen rows count from 1 and the array from 0, hence row - 1.
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(terminal.RowText(row), Padded(MenuLines[row - 1]));
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(terminal.RowText(row), Padded(""));
  EXPECT_EQ(terminal.Cursor().column, 1);
  EXPECT_EQ(terminal.Cursor().row, 7);
  EXPECT_TRUE(terminal.Cursor().visible);
}

// Waiting anywhere with nothing changing sends the terminal nothing at all.
struct IdlePlace {
  const char* name;
  // Sent in order from the menu; an empty list stays at the menu.
  std::vector<std::string_view> keys;
  // Must be on the screen before the measuring begins, which proves that the keys led to the
  // intended place.
  const char* shownText;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const IdlePlace& value, std::ostream* out) { *out << value.name; }

class Idle : public testing::TestWithParam<IdlePlace> {};

TEST_P(Idle, UnchangedScreenSendsNothing) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Keys(GetParam().keys);
  ASSERT_TRUE(terminal.WaitForText(GetParam().shownText));
  // The text can appear before the rest of the screen is drawn. Taking the byte count before the
  // output has settled would count that drawing as unwanted output.
  ASSERT_TRUE(terminal.WaitForIdle());
  std::size_t before = terminal.BytesReceived();
  // A while of waiting: no timer of the program's may draw meanwhile.
  terminal.Pump(300);
  EXPECT_EQ(terminal.BytesReceived(), before);
}

// To reach the save question a case must first change something: "c" clears an entry in the grid,
// Escape goes back to the menu and 0 leaves it. The last argument turns the name into the test's
// name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Places, Idle,
    testing::Values(IdlePlace{"Menu", {}, "Enter Your selection:"},
                    IdlePlace{"Grid", {"1\r"}, "<esc> quit"},
                    IdlePlace{"Field", {"1\r", keys::Enter}, "<esc> abort"},
                    IdlePlace{"OperandPrompt", {"1\r", keys::Enter, keys::Enter}, "First parm: "},
                    IdlePlace{"SaveQuestion", {"1\r", "c", keys::Escape, "0\r"},
                              "Update changes? (Y/N)"}),
    [](const testing::TestParamInfo<IdlePlace>& info) { return info.param.name; });

TEST(Menu, RefusedNumbersScrollTheScreenAtTheBottom) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  // Rows 7 to 25 take 19 inputs; the line end of the last scrolls the menu up by a row.
  std::string refusals;
  for (int i = 0; i < 19; ++i) refusals += "9\r";
  session.Key(refusals);
  // Both conditions are needed. The cursor already stands on row 25 while the nineteenth 9 is
  // being typed, and only the scroll puts the second menu line on row 1.
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return terminal.RowText(1).starts_with("  0) Quit") && terminal.Cursor().row == 25;
  })) << terminal.ScreenText();
  // The nineteenth 9 was typed on row 25 and went up with the scroll.
  EXPECT_EQ(terminal.RowText(24), Padded("9"));
  EXPECT_EQ(terminal.RowText(25), Padded(""));
  // The menu still takes a choice although its first line has left the screen.
  session.Choose("1");
  EXPECT_TRUE(terminal.WaitForRowText(1, "Ycode instructions"));
}

// The line input's editing keys decide the number the menu gets.
struct LineEdit {
  const char* name;
  std::vector<std::string_view> keys;  // typed before the last Enter
  int kind;                            // the table that opens
};

void PrintTo(const LineEdit& value, std::ostream* out) { *out << value.name; }

class LineInput : public testing::TestWithParam<LineEdit> {};

// The line itself is not inspected: the title of the table that opens tells which number the menu
// received.
TEST_P(LineInput, EditsTheTypedNumber) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Keys(GetParam().keys);
  session.Key("\r");
  EXPECT_TRUE(terminal.WaitForRowText(1, LayoutOf(GetParam().kind).title)) << terminal.ScreenText();
}

// The inputs are chosen so that an ignored key gives a different result. Without Backspace the
// first case would enter 34, and without Escape the third would enter 442; both are refused and no
// title appears.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineInput,
    testing::Values(LineEdit{"BackspaceRemovesTheLast", {"34", keys::Backspace}, 3},
                    LineEdit{"CtrlSRemovesTheLast", {"24", "\x13"}, 2},
                    LineEdit{"EscRemovesAll", {"44", keys::Escape, "2"}, 2},
                    LineEdit{"CtrlARemovesAll", {"44", "\x01", "3"}, 3},
                    // After the refused 47, Ctrl-D brings back its first character.
                    LineEdit{"CtrlDBringsBackOneCharacter", {"47\r", "\x04"}, 4},
                    // After the refused 104, $ and then Ctrl-F give $04.
                    LineEdit{"CtrlFBringsBackTheRest", {"104\r", "$", "\x06"}, 4},
                    LineEdit{"ArrowsAreIgnored", {"4", keys::Left, keys::Up}, 4}),
    [](const testing::TestParamInfo<LineEdit>& info) { return info.param.name; });

// A number of 5 or more is refused without a redraw: the typing moves one line down.
struct RefusedChoice {
  const char* typed;
};

class MenuRefuses : public testing::TestWithParam<RefusedChoice> {};

// A refusal leaves the menu as it was, with the refused input on row 7 and the cursor at the start
// of row 8. The final 0 proves that the program is still reading input.
TEST_P(MenuRefuses, NumbersOfFiveAndAbove) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Choose(GetParam().typed);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Cursor().row == 8; }));
  EXPECT_EQ(terminal.RowText(7), Padded(GetParam().typed));
  EXPECT_EQ(terminal.Cursor().row, 8);
  EXPECT_EQ(terminal.Cursor().column, 1);
  EXPECT_TRUE(session.MenuShown());
  // Still waiting: another choice works, typed on row 8.
  session.Choose("0");
  EXPECT_EQ(terminal.RowText(8), Padded("0"));
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

// 256 is the telling case: its low eight bits are 0, which would leave the menu, yet it has to be
// refused. The comparison with 5 therefore has to see more than the low byte.
INSTANTIATE_TEST_SUITE_P(Choices, MenuRefuses,
                         testing::Values(RefusedChoice{"5"}, RefusedChoice{"256"},
                                         RefusedChoice{"7"}, RefusedChoice{"32767"}));

// Choices that hand the editor a number it ignores: the menu is drawn again.
TEST(Menu, NegativeOneDrawsTheMenuAgain) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  // The low eight bits of -1 are 255, which is no table's number, and being negative it is not
  // refused as 5 or more.
  session.Choose("-1");
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(7) == Padded(""); }))
      << terminal.ScreenText();
  EXPECT_TRUE(session.MenuShown());
  // This tells a redraw from a refusal, which would have left the cursor on row 8 below the typed
  // input.
  EXPECT_EQ(terminal.Cursor().row, 7);
  EXPECT_TRUE(terminal.Cursor().visible);
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

// Choices that open a table, whatever form the number takes.
struct OpeningChoice {
  const char* typed;
  int kind;
};

class MenuOpens : public testing::TestWithParam<OpeningChoice> {};

TEST_P(MenuOpens, TheTableOfTheLowEightBits) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Choose(GetParam().typed);
  std::string title = LayoutOf(GetParam().kind).title;
  EXPECT_TRUE(terminal.WaitForRowText(1, title)) << terminal.ScreenText();
  EXPECT_TRUE(session.BackToMenu());
  // Nothing was changed in the table, so 0 ends the program without the save question.
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

// -255 is FF01 in 16 bits, so its low byte is 1. 65537 is 10001 in hex and also ends in 01. The $
// marks a hex number, and text after a space does not spoil the number before it.
INSTANTIATE_TEST_SUITE_P(Choices, MenuOpens,
                         testing::Values(OpeningChoice{"1", 1}, OpeningChoice{"2", 2},
                                         OpeningChoice{"3", 3}, OpeningChoice{"4", 4},
                                         OpeningChoice{"-255", 1}, OpeningChoice{"65537", 1},
                                         OpeningChoice{"$4", 4}, OpeningChoice{"+2", 2},
                                         OpeningChoice{"2 and more words", 2}));

// Choices that leave the menu like 0; without a change the program ends at once.
class MenuLeaves : public testing::TestWithParam<const char*> {};

TEST_P(MenuLeaves, WithoutAQuestionWhenNothingChanged) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Choose(GetParam());
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  // The screen keeps the menu and the typed input.
  EXPECT_TRUE(session.MenuShown());
  // The program does not clear the screen on its way out, so the input is still on the row where
  // it was typed.
  EXPECT_EQ(terminal.RowText(7), Padded(GetParam()));
  EXPECT_FALSE(terminal.ScreenContains("Update changes?"));
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
  ExpectTerminalRestored(terminal);
}

// Text that is not a whole number counts as 0, even when it begins with a digit: 3x must not open
// table 3, nor 2.5 table 2. 65536 is 10000 in hex, so its low 16 bits are 0 as well.
INSTANTIATE_TEST_SUITE_P(Choices, MenuLeaves,
                         testing::Values("0", "x", "3x", "2.5", "65536", "-0"));

// An empty line and one of blanks are no choice at all, unlike "x", which leaves the menu. Two
// such lines take the cursor from row 7 to row 9.
TEST(Menu, EmptyLineOnlyMovesDown) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Choose("");
  session.Choose("   ");
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Cursor().row == 9; }));
  EXPECT_TRUE(terminal.Exited() == false);
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

// After a change the question comes on row 25; Y writes the file, N does not.
struct SaveCase {
  const char* leaveWith;  // the menu input that leaves
  // Must not be empty: the test sends the last character separately and takes its position from
  // size() - 1.
  std::string answerKeys;  // keys at the question, the last one Y or N
  bool saves;
};

class SaveQuestion : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveQuestion, AnswersDecideTheFile) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  // Without this change leaving would end the program at once and the question would not appear.
  session.Key("c");  // clears entry 0
  ASSERT_TRUE(session.BackToMenu());
  session.Choose(GetParam().leaveWith);
  ASSERT_TRUE(terminal.WaitForRowText(25, "Update changes? (Y/N)")) << terminal.ScreenText();
  EXPECT_EQ(terminal.RowText(25), Padded("Update changes? (Y/N)"));
  EXPECT_EQ(terminal.Cursor().row, 25);
  // The question is 21 characters long, so the cursor waits in the column right after it.
  EXPECT_EQ(terminal.Cursor().column, 22);
  const std::string& keys = GetParam().answerKeys;
  // Every key before the last is ignored: the program is still asking.
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    session.Key(std::string(1, keys[i]));
    EXPECT_FALSE(terminal.Exited()) << "after key " << static_cast<int>(keys[i]);
  }
  session.Key(keys.substr(keys.size() - 1));
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  std::string expected = session.TableWritten();
  // The expected file starts as the image the session began with. When the answer saves, entry 0
  // of table 1 gets its default name and operand byte 0; the comparison covers the whole file, so
  // a change anywhere else fails too.
  if (GetParam().saves) SetEntry(expected, 1, 0, ClearedName(1, 0), 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
  ExpectTerminalRestored(terminal);
}

// In "1\r xqY" the digit, Enter, blank, x and q must be passed over before Y is taken. Leaving
// with x instead of 0 must ask the same question.
INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         testing::Values(SaveCase{"0", "Y", true}, SaveCase{"0", "y", true},
                                         SaveCase{"0", "N", false}, SaveCase{"0", "n", false},
                                         SaveCase{"0", "1\r xqY", true},
                                         SaveCase{"x", "Y", true}, SaveCase{"x", "N", false}));

// A plain TEST, so it runs on testing::Test and not on the SaveQuestion class above; GetParam is
// not available here.
TEST(SaveQuestion, StandsOnRow25OfATallerTerminal) {
  MnemoSession session(FixtureTable());
  LaunchOptions taller;
  taller.rows = 40;
  ASSERT_TRUE(session.Start(true, taller));
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(2));
  session.Key("c");
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  ASSERT_TRUE(terminal.WaitForRowText(25, "Update changes? (Y/N)")) << terminal.ScreenText();
  // The program keeps to the first 25 rows, so the additional rows of the terminal must stay
  // blank.
  for (int row = 26; row <= 40; ++row) EXPECT_EQ(terminal.RowText(row), Padded("")) << row;
  session.Key("n");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
}

TEST(SaveQuestion, ArrowAndFunctionKeysAreIgnored) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(3));
  session.Key("C");
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  ASSERT_TRUE(terminal.WaitForRowText(25, "Update changes? (Y/N)"));
  // Such keys reach the program as several bytes. None of those bytes may count as an answer, and
  // the N that follows must still be read as one.
  for (std::string_view key : {keys::Up, keys::F1, keys::Delete, keys::AltX}) {
    session.Key(key);
    EXPECT_FALSE(terminal.Exited());
  }
  session.Key("N");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
}

// The table loads from the front of the file and the eleven bytes after it are ignored.
TEST(StartUp, LongerFileLoadsAndIsSavedAtItsSize) {
  std::string table = FixtureTable() + "extra bytes";
  MnemoSession session(table);
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  ASSERT_TRUE(session.OpenTable(4));
  session.Key("c");
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer('Y'));
  EXPECT_EQ(session.Terminal().WaitForExit().code, 0);
  // Built from the plain fixture, not from TableWritten(), because the saved file must no longer
  // hold the additional bytes.
  std::string expected = FixtureTable();
  // The entries of table 4 are numbered from 80 hex, so entry 0 has the default name FP__80.
  SetEntry(expected, 4, 0, "FP__80", 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
}

// Start-up failures: the message and the file's path, no menu, exit code 1.
struct StartFailure {
  const char* name;
  int size;  // bytes of the table file; -1: no file
  const char* message;
};

void PrintTo(const StartFailure& value, std::ostream* out) { *out << value.name; }

class StartUpFails : public testing::TestWithParam<StartFailure> {};

TEST_P(StartUpFails, WithItsMessage) {
  const StartFailure& failure = GetParam();
  // A size of -1 gives an empty string here, which also serves below as the expected content when
  // there is no file.
  std::string table = FixtureTable().substr(0, failure.size < 0 ? 0 : failure.size);
  MnemoSession session(table, failure.size >= 0);
  // The tests in which no menu is to appear pass false to Start.
  ASSERT_TRUE(session.Start(false));
  VtermTerminal& terminal = session.Terminal();
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  std::string expected = std::string(failure.message) + session.TablePath();
  std::string shown;
  // A long path can wrap at column 80, so the rows are trimmed and joined before comparing. On a
  // blank row find_last_not_of returns npos, npos + 1 wraps to 0, and erase(0) removes the whole
  // row. Anything else on the screen would end up in the joined text and fail the comparison.
  for (int row = 1; row <= 25; ++row) {
    std::string text = terminal.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    shown += text;
  }
  EXPECT_EQ(shown, expected) << terminal.ScreenText();
  EXPECT_FALSE(terminal.ScreenContains("Enter Your selection:"));
  ExpectTerminalRestored(terminal);
  bool found = false;
  std::string after = session.Box().ReadFile("mnemo.tbl", &found);
  // A failed start must neither create a missing file nor remove or alter one that is too short.
  EXPECT_EQ(found, failure.size >= 0);
  EXPECT_EQ(after, table);
}

// One byte less than TableFileSize is the boundary: a short file is refused as a whole, while a
// longer one loads.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpFails,
    testing::Values(StartFailure{"Missing", -1, "Can't open file "},
                    StartFailure{"Empty", 0, "Error reading file "},
                    StartFailure{"OneByteShort", TableFileSize - 1, "Error reading file "},
                    StartFailure{"HalfATable", 2048, "Error reading file "}),
    [](const testing::TestParamInfo<StartFailure>& info) { return info.param.name; });

// Input that is not a terminal is a start-up failure too: the program ends before it draws the
// menu.
TEST(StartUp, WithoutATerminalOnInputEndsWithCodeOne) {
  MnemoSession session(FixtureTable());
  LaunchOptions options;
  options.inputFromTerminal = false;
  ASSERT_TRUE(session.Start(false, options));
  ExitStatus status = session.Terminal().WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_FALSE(session.Terminal().ScreenContains("Enter Your selection:"));
}

// Ctrl-C ends the program wherever it waits: "^C", code 255, no question, file untouched.
struct BreakPlace {
  const char* name;
  std::vector<std::string> keysBefore;
  // Set where the question is already on the screen before Ctrl-C, so that the check for its
  // absence is skipped.
  bool asking;  // the keys before lead to the save question
};

void PrintTo(const BreakPlace& value, std::ostream* out) { *out << value.name; }

class CtrlC : public testing::TestWithParam<BreakPlace> {};

TEST_P(CtrlC, EndsWithCode255) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  for (const std::string& key : GetParam().keysBefore) {
    // An ESC byte also begins the sequences of arrow and function keys, so a lone Escape has its
    // own method and must not run together with the key after it.
    if (key == keys::Escape) {
      session.Escape();
    } else {
      session.Key(key);
    }
  }
  // Makes sure that the exit seen below comes from Ctrl-C and not from one of the earlier keys.
  ASSERT_FALSE(terminal.Exited());
  session.Key(keys::CtrlC);
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 255);
  // Written at the console's cursor, so it may wrap from column 80 to the next row.
  std::string rows;
  // The rows are joined at full width, so a "^" in column 80 and a "C" in column 1 of the next row
  // become neighbours and are still found.
  for (int row = 1; row <= 25; ++row) rows += terminal.RowText(row);
  EXPECT_NE(rows.find("^C"), std::string::npos) << terminal.ScreenText();
  if (!GetParam().asking) {
    EXPECT_FALSE(terminal.ScreenContains("Update changes?"));
  }
  // This holds after a clear as well: Ctrl-C drops the change kept in memory without asking.
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
  ExpectTerminalRestored(terminal);
}

// The places cover the different ways of waiting for input: the menu line, empty and half typed,
// the grid before and after a change, a name field, the operand prompt and the save question.
INSTANTIATE_TEST_SUITE_P(
    Places, CtrlC,
    testing::Values(BreakPlace{"Menu", {}, false},
                    BreakPlace{"MenuWhileTyping", {"12"}, false},
                    BreakPlace{"Grid", {"1\r"}, false},
                    BreakPlace{"GridAfterClear", {"1\r", "c"}, false},
                    BreakPlace{"Field", {"1\r", "\r", "AB"}, false},
                    BreakPlace{"OperandPrompt", {"1\r", "\r", "\r"}, false},
                    BreakPlace{"SaveQuestion", {"1\r", "c", "\x1b", "0\r"}, true}),
    [](const testing::TestParamInfo<BreakPlace>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
