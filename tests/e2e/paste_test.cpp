// Pasted text at the menu: its characters are typed, nothing in it acts as a key, however
// it arrives, and a paste whose end never comes stops swallowing keys after a silence.
#include <gtest/gtest.h>

#include "harness/keys.h"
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
  terminal.Settle(QuietMs);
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
  terminal.Settle(QuietMs);
  ExpectTypedAtMenu(session, "2");
  terminal.Pump(PasteSilenceMs);
  session.Key(Enter);
  EXPECT_TRUE(terminal.WaitUntil([&] { return GridShown(terminal, 2); })) << terminal.ScreenText();
}

}  // namespace
}  // namespace e2e
