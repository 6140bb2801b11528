// Pasted text at the menu: its characters are typed, nothing in it acts as a key, however
// it arrives, and a paste whose end never comes stops swallowing keys after a silence. In
// the name field a paste types until the field is full, with one tone; the save question
// takes no pasted answer; a burst of keys is drawn as one frame.
#include <gtest/gtest.h>

#include "harness/keys.h"
#include "support/grid_picture.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"

namespace e2e {
namespace {

using namespace keys;

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

bool GridShown(VtermTerminal& terminal, int kind) {
  return terminal.RowText(1).find(LayoutOf(kind).title) != std::string::npos &&
         terminal.RowText(25).starts_with("Clear, <cr> Edit, cursor keys, <esc> quit");
}

// The menu shows what was typed on its input row and has opened nothing.
void ExpectTypedAtMenu(MnemoSession& session, const std::string& typed) {
  VtermTerminal& terminal = session.Terminal();
  EXPECT_TRUE(session.MenuShown()) << terminal.ScreenText();
  EXPECT_EQ(terminal.RowText(7), Padded(typed));
  EXPECT_EQ(terminal.Cursor().row, 7);
  EXPECT_EQ(terminal.Cursor().column, static_cast<int>(typed.size()) + 1);
}

// The bytes of a paste as written, each piece followed by a pause.
struct Piece {
  std::string bytes;
  int pauseMs;
};

struct PasteCase {
  const char* name;
  std::vector<Piece> pieces;
  std::string typed;
};

void PrintTo(const PasteCase& value, std::ostream* out) { *out << value.name; }

class MenuPaste : public testing::TestWithParam<PasteCase> {};

TEST_P(MenuPaste, TypesItsCharactersAndWaitsForARealEnter) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  for (const Piece& piece : GetParam().pieces) {
    terminal.Send(piece.bytes);
    terminal.Pump(piece.pauseMs);
  }
  ASSERT_TRUE(terminal.WaitForIdle());
  ExpectTypedAtMenu(session, GetParam().typed);
  EXPECT_EQ(terminal.Bells(), 0);
  session.Key(Enter);
  EXPECT_TRUE(terminal.WaitUntil([&] { return GridShown(terminal, 2); })) << terminal.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, MenuPaste,
    testing::Values(
        PasteCase{"DigitAndReturn", {{Pasted("2\r"), 0}}, "2"},
        PasteCase{"ControlsAndSequences",
                  {{Pasted("\x1b[A2\t\x1b" "x\x7f\x1b\r\n\x03\x1bOM\x1b[13;5u\x1b[27u"), 0}},
                  "2"},
        // Inside the paste a pause after a lone ESC, longer than the Esc timeout, still
        // leaves it part of the end marker.
        PasteCase{"SplitOverReads",
                  {{"\x1b[20", 15},
                   {"0~2", 15},
                   {"\r\x1b", 2 * EscapeSilenceMs},
                   {"[201", 2 * EscapeSilenceMs},
                   {"~", 0}},
                  "2"},
        PasteCase{"TwoPastes", {{Pasted("\r"), 0}, {Pasted("2\r"), 0}}, "2"}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// The end marker lost: the paste ends after its silence, then keys act again.
TEST(MenuPaste, WithoutItsEndMarkerEndsAfterASilence) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  terminal.Send(std::string(PasteStart) + "2\r");
  ASSERT_TRUE(terminal.WaitForIdle(5000, true));
  ExpectTypedAtMenu(session, "2");
  // The paste's silence runs out; then the program waits with no timer.
  ASSERT_TRUE(terminal.WaitForIdle());
  ExpectTypedAtMenu(session, "2");
  session.Key(Enter);
  EXPECT_TRUE(terminal.WaitUntil([&] { return GridShown(terminal, 2); })) << terminal.ScreenText();
}

// The rename of entry 0 of the standard procedure table.
constexpr int FieldKind = 3;
constexpr const char* NameStatus = "Enter new name. <cr> accept, <esc> abort";

std::string Letters(std::size_t length) {
  std::string text;
  for (std::size_t index = 0; index < length; ++index) text.push_back(static_cast<char>('a' + index % 26));
  return text;
}

// 1,000 characters into the seven columns: the first seven stay, one tone, the field still
// open; a real Enter accepts them, and Y saves them.
TEST(FieldPaste, KeepsItsFirstCharactersUpToFullWithOneTone) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenNameField(FieldKind));
  session.Key(Pasted(Letters(1000)));
  EXPECT_EQ(terminal.Text(6, 6, 7), "abcdefg");
  EXPECT_EQ(terminal.RowText(25), Padded(NameStatus));
  EXPECT_EQ(terminal.Cursor().column, 12);
  EXPECT_EQ(terminal.Bells(), 1);
  session.Key(Enter);
  ASSERT_TRUE(terminal.WaitForRowText(25, "First parm: ")) << terminal.ScreenText();
  session.Escape();
  std::string expected = session.TableWritten();
  SetEntry(expected, FieldKind, 0, "abcdefg", static_cast<unsigned char>(expected[LayoutOf(FieldKind).fileOffset + EntrySize - 1]));
  EXPECT_EQ(terminal.RowText(6), GridRow(expected, FieldKind, 0, 6));
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer('Y'));
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
}

struct QuestionCase {
  const char* name;
  std::string pasted;
  char typed;  // the real answer that follows
  bool saved;
};

void PrintTo(const QuestionCase& value, std::ostream* out) { *out << value.name; }

class QuestionPaste : public testing::TestWithParam<QuestionCase> {};

// Whatever letters a paste holds, the question stays asked until a key is typed.
TEST_P(QuestionPaste, AnswersNothing) {
  const QuestionCase& test = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.ClearAndAskToSave());
  session.Key(Pasted(test.pasted));
  EXPECT_FALSE(terminal.Exited());
  EXPECT_TRUE(terminal.RowText(25).starts_with("Update changes? (Y/N)")) << terminal.ScreenText();
  EXPECT_EQ(session.TableOnDisk(), FixtureTable());
  session.Key(std::string(1, test.typed));
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), test.saved ? FixtureTableWithStdCleared() : FixtureTable());
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, QuestionPaste,
    testing::Values(QuestionCase{"SeenOnLine5ThenTypedY", "seen on line 5", 'Y', true},
                    QuestionCase{"YesThenTypedN", "yes", 'n', false},
                    QuestionCase{"BothLettersThenTypedY", "Ny\rY", 'y', true}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

// 100 moves sent at once that end where they began: one read, one frame, and that frame
// has nothing to change (two frames would draw the highlight away and back).
TEST(KeyBurst, IsDrawnAsOneFrame) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  std::string burst;
  for (int index = 0; index < 50; ++index) burst += Right;
  for (int index = 0; index < 50; ++index) burst += Left;
  std::size_t bytesBefore = terminal.BytesReceived();
  session.Key(burst);
  EXPECT_EQ(terminal.BytesReceived() - bytesBefore, 0u) << terminal.RawOutput().substr(bytesBefore);
  // The same moves one way only do draw: the keys were all taken.
  bytesBefore = terminal.BytesReceived();
  session.Key(burst.substr(0, burst.size() / 2));
  EXPECT_GT(terminal.BytesReceived() - bytesBefore, 0u);
}

}  // namespace
}  // namespace e2e
