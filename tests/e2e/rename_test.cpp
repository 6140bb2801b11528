// Renaming an entry through the real terminal: every field key as xterm sends it, the
// operand prompts, and the saved file byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "harness/keys.h"
#include "support/grid_picture.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"

namespace e2e {
namespace {

using namespace keys;

// Row 25 carries this text for as long as the name field is open, so finding it there shows that
// no key has accepted or abandoned the name yet.
constexpr const char* NameStatus = "Enter new name. <cr> accept, <esc> abort";
// The same list follows both operand prompts. With "Second parm: " in front it comes to 79
// characters, so Padded still has a blank to add and cuts nothing off.
constexpr const char* KindList =
    "esc, ins, del-No parm, Byte, Dwrd, Word, bIg, Set, Rel, rel+, rel-";

// Rows are compared over the full 80 columns, so that text left over from an earlier, longer
// status line fails the test. resize counts bytes and also shortens, so the text must be plain
// ASCII of at most 80 characters.
std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Entry 0 of the standard procedure table, the one every case renames.
constexpr int Kind = 3;
// Seven characters, as wide as the field. The five different letters show which one was moved or
// deleted, and the two blanks let an insert push the letters right without losing one: X inserted
// in front gives "XABCDE ".
constexpr const char* OldName = "ABCDE  ";
// The first operand's kind sits in the high four bits, the second's in the low four. The two
// differ here, so a swapped or wrongly kept half shows up in the saved byte.
constexpr unsigned char OldOperands = 0x35;

// Fixes entry 0 on top of the shared fixture, so that the names expected by the cases follow from
// a known start whatever the fixture holds there.
std::string RenameTable() {
  std::string table = FixtureTable();
  SetEntry(table, Kind, 0, OldName, OldOperands);
  return table;
}

struct FieldCase {
  const char* name;
  std::vector<std::string_view> keys;  // the last one leaves the field
  // Spelled with its trailing blanks to the full seven columns, because SetEntry puts it into the
  // expected table that is compared with the saved file.
  const char* savedName;               // nullptr: abandoned
  // A character that lands in the last column rings once. After CtrlHome, "1234567" rings for the
  // 7; a further 8 replaces that 7 and rings again, giving "1234568" and two tones. The unbound
  // CtrlEnd and F1 ring once each, while Tab is silent.
  int tones;
};

void PrintTo(const FieldCase& value, std::ostream* out) { *out << value.name; }

class FieldKeys : public testing::TestWithParam<FieldCase> {};

// Runs one case from a fresh program to its exit. An abandoned name must leave without a prompt or
// a save question; an accepted one goes on through the operand prompt, the grid, the menu and the
// question to the file.
TEST_P(FieldKeys, GiveTheSavedName) {
  const FieldCase& field = GetParam();
  MnemoSession session(RenameTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenNameField(Kind)) << terminal.ScreenText();
  EXPECT_TRUE(terminal.Cursor().visible);
  EXPECT_EQ(terminal.Cursor().column, 6);
  EXPECT_EQ(terminal.Cursor().row, 6);
  // Only tones from the field's own keys may count, so the bells rung so far are taken off below.
  int bellsBefore = terminal.Bells();
  // Two traces: Right, CtrlRight leaves "A      " with the cursor on column 2, two more Rights
  // reach column 4, and X gives "A  X   ". In AltXRestores, AltX brings the old name back with the
  // cursor on column 1 and overwriting on again, so W replaces the A: "WBCDE  ".
  session.Keys(field.keys);
  EXPECT_EQ(terminal.Bells() - bellsBefore, field.tones);
  if (field.savedName == nullptr) {
    // Abandoned: no prompt, the old name shown again, nothing to save.
    EXPECT_TRUE(terminal.WaitForRowText(25, IdleStatus));
    // The grid must show the name again as it was loaded, although the keys had already changed
    // the text in the field.
    EXPECT_EQ(terminal.RowText(6), GridRow(session.TableWritten(), Kind, 0, 6));
    EXPECT_FALSE(terminal.Cursor().visible);
    ASSERT_TRUE(session.BackToMenu());
    session.Choose("0");
    EXPECT_EQ(terminal.WaitForExit().code, 0);
    EXPECT_FALSE(terminal.ScreenContains("Update changes?"));
    EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
    return;
  }
  ASSERT_TRUE(terminal.WaitUntil([&] {
    return terminal.RowText(25) == Padded(std::string("First parm: ") + KindList);
  })) << terminal.ScreenText();
  session.Escape();  // keeps the operand kinds
  EXPECT_EQ(terminal.RowText(25), Padded(IdleStatus));
  // Starts from the table as it was loaded and replaces entry 0 alone, so the comparison with the
  // file also fails on a byte changed anywhere else.
  std::string expected = session.TableWritten();
  SetEntry(expected, Kind, 0, field.savedName, OldOperands);
  EXPECT_EQ(terminal.RowText(6), GridRow(expected, Kind, 0, 6));
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer('Y'));
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
}

// The field opens full (7 characters, blanks included), in overwrite mode, on column 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, FieldKeys,
    testing::Values(
        FieldCase{"EnterKeepsTheName", {Enter}, "ABCDE  ", 0},
        FieldCase{"TypingOverwrites", {"X", Enter}, "XBCDE  ", 0},
        FieldCase{"RightMoves", {Right, Right, "X", Enter}, "ABXDE  ", 0},
        FieldCase{"LeftMoves", {Right, Right, Left, "X", Enter}, "AXCDE  ", 0},
        FieldCase{"LeftStopsAtColumnOne", {Left, "X", Enter}, "XBCDE  ", 0},
        FieldCase{"HomeGoesToColumnOne", {Right, Right, Right, Home, "X", Enter}, "XBCDE  ", 0},
        FieldCase{"EndGoesToTheLastColumn", {End, "X", Enter}, "ABCDE X", 1},
        FieldCase{"RightStopsAtTheLastColumn", {End, Right, "X", "Y", Enter}, "ABCDE Y", 2},
        FieldCase{"InsTogglesInsert", {Insert, "X", Enter}, "XABCDE ", 0},
        FieldCase{"InsTwiceOverwrites", {Insert, Insert, "X", Enter}, "XBCDE  ", 0},
        FieldCase{"AltEInserts", {AltE, "X", Enter}, "XABCDE ", 0},
        FieldCase{"AltROverwrites", {AltE, AltR, "X", Enter}, "XBCDE  ", 0},
        FieldCase{"DelDeletesUnderTheCursor", {Right, Delete, Enter}, "ACDE   ", 0},
        FieldCase{"BackspaceDeletesBefore", {Right, Right, Backspace, Enter}, "ACDE   ", 0},
        FieldCase{"CtrlHDeletesBefore", {Right, Right, CtrlH, Enter}, "ACDE   ", 0},
        FieldCase{"BackspaceOnColumnOne", {Backspace, Enter}, "BCDE   ", 0},
        FieldCase{"CtrlHomeClearsTheField", {CtrlHome, "Q", Enter}, "Q      ", 0},
        FieldCase{"CtrlRightClearsToTheEnd", {Right, Right, CtrlRight, Enter}, "AB     ", 0},
        FieldCase{"TypingPastTheEnd", {Right, CtrlRight, Right, Right, "X", Enter}, "A  X   ",
                  0},
        FieldCase{"CtrlEndIsUnbound", {CtrlEnd, "X", Enter}, "XBCDE  ", 1},
        FieldCase{"F1Beeps", {F1, "X", Enter}, "XBCDE  ", 1},
        FieldCase{"TabIsIgnored", {Tab, "X", Enter}, "XBCDE  ", 0},
        FieldCase{"AltXRestores", {"X", "Y", AltE, "Z", AltX, "W", Enter}, "WBCDE  ", 0},
        FieldCase{"KeypadEnterAccepts", {"X", KeypadEnter}, "XBCDE  ", 0},
        FieldCase{"SevenCharacters", {CtrlHome, "1234567", Enter}, "1234567", 1},
        FieldCase{"EighthReplacesTheSeventh", {CtrlHome, "12345678", Enter}, "1234568", 2},
        // Other terminals' forms of the same keys.
        FieldCase{"ApplicationKeypadEnter", {"X", "\x1bOM"}, "XBCDE  ", 0},
        FieldCase{"LinuxHomeAndEnd", {"\x1b[4~", "\x1b[1~", "X", Enter}, "XBCDE  ", 0},
        FieldCase{"RxvtCtrlRight", {Right, Right, "\x1bOc", Enter}, "AB     ", 0},
        FieldCase{"KittyAltE", {"\x1b[101;3u", "X", Enter}, "XABCDE ", 0},
        FieldCase{"KittyEsc", {"X", "\x1b[27u"}, nullptr, 0},
        FieldCase{"EscAbandons", {"X", "Y", Escape}, nullptr, 0},
        FieldCase{"EscAbandonsAfterClearing", {CtrlHome, Escape}, nullptr, 0}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

// The shape is the user's only sign of the mode, so it must change with each Insert and come back.
// The final Z proves that overwriting really is on again: it replaces the A instead of pushing it
// right.
TEST(Field, InsertModeChangesTheCursorShape) {
  MnemoSession session(RenameTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenNameField(Kind));
  int overwriteShape = terminal.Cursor().shape;
  EXPECT_EQ(overwriteShape, 2);  // underline
  session.Key(Insert);
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Cursor().shape != overwriteShape; }));
  session.Key(Insert);
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Cursor().shape == overwriteShape; }));
  session.Key("Z");
  // The field's first character is on column 6, so one typed character leaves the cursor on 7.
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Cursor().column == 7; }));
  EXPECT_EQ(terminal.Text(6, 6, 7), "ZBCDE  ");
}

// A paste types its characters into the field and nothing else: its Enter, Esc, Tab,
// Backspace, Ctrl-C and cursor keys do not act, so the field stays open. The field takes
// no Cyrillic letter, pasted or typed. The end marker comes late after an ESC, as over a
// slow line.
TEST(Field, PasteTypesItsCharactersOnly) {
  MnemoSession session(RenameTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenNameField(Kind));
  // Of all these bytes only x and z may reach the field. The last ESC is already the first byte of
  // the end marker; the rest of the marker follows after the pause.
  terminal.Send(std::string(PasteStart) + "x\x1b\r\xd0\x96\r\x1b[Az\t\x7f\x08\x03\x1b\x1b[D\x1b");
  // The open paste still has its own silence to run out. Waiting with no timer left, as a plain
  // WaitForIdle does, would end the paste before its marker arrives, so this wait accepts a
  // running timer.
  ASSERT_TRUE(terminal.WaitForIdle(5000, true));
  // Longer than Esc's silence, as a slow line may hold the rest of the marker back.
  terminal.Pump(2 * EscapeSilenceMs);
  // Completes the marker whose ESC was sent above. Were that ESC taken for a key of its own, the
  // field would be closed and the status row below would differ.
  session.Key(PasteEnd.substr(1));
  EXPECT_EQ(terminal.RowText(25), Padded(NameStatus));
  EXPECT_EQ(terminal.Text(6, 6, 7), "xzCDE  ");
  // Two characters typed from column 6. The refused letter moves nothing and, as the next check
  // shows, rings no tone.
  EXPECT_EQ(terminal.Cursor().column, 8);
  EXPECT_EQ(terminal.Bells(), 0);
  // A real Enter accepts the name typed.
  session.Key(Enter);
  ASSERT_TRUE(terminal.WaitForRowText(25, "First parm: ")) << terminal.ScreenText();
  session.Escape();
  std::string expected = session.TableWritten();
  SetEntry(expected, Kind, 0, "xzCDE  ", OldOperands);
  EXPECT_EQ(terminal.RowText(6), GridRow(expected, Kind, 0, 6));
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer('Y'));
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
}

struct OperandCase {
  const char* name;
  std::vector<std::string_view> keys;
  unsigned char operands;
  // Clearing the first operand with n or Delete ends the entry without asking for the second, and
  // so does Escape at the first prompt. Enter and Insert keep the first kind and go on.
  bool secondAsked;
};

void PrintTo(const OperandCase& value, std::ostream* out) { *out << value.name; }

class OperandPrompts : public testing::TestWithParam<OperandCase> {};

// Enters the prompts by accepting the name unchanged, so that only the operand byte may differ in
// the file.
TEST_P(OperandPrompts, SetTheKinds) {
  const OperandCase& prompt = GetParam();
  MnemoSession session(RenameTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenNameField(Kind));
  session.Key(Enter);
  ASSERT_TRUE(terminal.WaitForRowText(25, "First parm: "));
  // The second prompt is gone again once the last key is taken, so the keys are sent one at a time
  // and the row is looked at after each.
  bool secondAsked = false;
  for (std::string_view key : prompt.keys) {
    session.Keys({key});
    if (terminal.RowText(25) == Padded(std::string("Second parm: ") + KindList)) secondAsked = true;
  }
  EXPECT_EQ(secondAsked, prompt.secondAsked);
  EXPECT_EQ(terminal.RowText(25), Padded(IdleStatus));
  std::string expected = session.TableWritten();
  // Trace of OtherKeysIgnored: the first five keys do nothing, b sets the first kind to 1, and
  // Escape keeps the second at 5, so 0x35 becomes 0x15.
  SetEntry(expected, Kind, 0, OldName, prompt.operands);
  EXPECT_EQ(terminal.RowText(6), GridRow(expected, Kind, 0, 6));
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer('Y'));
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
}

// The entry starts with the kinds word (3) and set (5).
INSTANTIATE_TEST_SUITE_P(
    Keys, OperandPrompts,
    testing::Values(OperandCase{"ByteThenWord", {"b", "w"}, 0x13, true},
                    OperandCase{"CapitalsToo", {"D", "I"}, 0x24, true},
                    OperandCase{"EscKeepsBoth", {Escape}, 0x35, false},
                    OperandCase{"EnterKeepsThenEsc", {Enter, Escape}, 0x35, true},
                    OperandCase{"EnterTwice", {Enter, Enter}, 0x35, true},
                    OperandCase{"NClearsTheFirstOnly", {"n"}, 0x05, false},
                    OperandCase{"DelClearsTheFirstOnly", {Delete}, 0x05, false},
                    OperandCase{"InsKeepsThenPlus", {Insert, "+"}, 0x37, true},
                    OperandCase{"MinusThenDel", {"-", Delete}, 0x80, true},
                    OperandCase{"SetThenRel", {"s", "r"}, 0x56, true},
                    OperandCase{"OtherKeysIgnored", {Up, "7", " ", F1, "x", "b", Escape}, 0x15,
                                true}),
    [](const testing::TestParamInfo<OperandCase>& info) { return info.param.name; });

// The whole edit as a user makes it, saved or not.
class TypicalEdit : public testing::TestWithParam<char> {};

TEST_P(TypicalEdit, WritesOnlyOnYes) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  session.Keys({Down, Right, Enter});
  ASSERT_TRUE(terminal.WaitForRowText(25, NameStatus));
  // The grid has four entries to a row, 19 columns apart. Down goes from entry 0 to entry 4 on row
  // 7, and Right to entry 5, whose name starts at 6 + 19 = 25.
  EXPECT_EQ(terminal.Cursor().column, 25);
  EXPECT_EQ(terminal.Cursor().row, 7);
  // The field is emptied first; in overwrite mode "LDA" alone would leave the old name's last four
  // characters standing.
  session.Keys({CtrlHome, "LDA", Enter});
  ASSERT_TRUE(terminal.WaitForRowText(25, "First parm: "));
  session.Key("b");
  ASSERT_TRUE(terminal.WaitForRowText(25, "Second parm: "));
  session.Key("w");
  ASSERT_TRUE(terminal.WaitForRowText(25, IdleStatus));
  std::string changed = session.TableWritten();
  // Entry 5 with byte (1) as its first operand and word (3) as its second.
  SetEntry(changed, 1, 5, "LDA", 0x13);
  EXPECT_EQ(terminal.RowText(7), GridRow(changed, 1, 0, 7));
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer(GetParam()));
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  // The grid showed the change under both answers, so the file is the only place where Y and N
  // differ.
  EXPECT_EQ(session.TableOnDisk(), GetParam() == 'Y' ? changed : session.TableWritten());
}

INSTANTIATE_TEST_SUITE_P(Answers, TypicalEdit, testing::Values('Y', 'N'));

}  // namespace
}  // namespace e2e
