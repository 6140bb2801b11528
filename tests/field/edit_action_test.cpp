// ApplyAction over one table of buffers before and after a run of actions.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "field/edit_buffer.h"
#include "platform/emulated_pc/console.h"
#include "tests/field/edit_buffer_fixture.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

// Applies editing actions straight to an edit buffer and compares the outcome byte by byte, with
// neither scripted keys nor a field on the screen. A table row holds the state before, the actions
// and the state after; the parameterised test builds two buffers with MakeBuffer, runs the actions
// in order on the first and compares it with the second. Separate tests cover codes that change
// nothing, the colour, the tone and the typed byte. The tone count is shared program state, so
// every test resets that state before it acts.
struct BufferState {
  std::string content;  // positions 1 .. width; blanks fill the rest
  // Position after the last character, counted from 1: 1 for an empty field and width + 1 for a
  // full one, so "ABCDEFG" in width 7 has 8.
  int end;
  // Stays within 1 to width but may stand beyond end. Typing X at 6 after "AB" makes positions 3
  // to 5 part of the text as blanks, and end becomes 7.
  int cursor;
  bool insert;
};

// The actions run one after the other on the same buffer, so a row can show what a second or third
// action finds, such as three letters that replace each other on the last column.
struct ActionCase {
  const char* name;
  int width;
  BufferState before;
  std::vector<KeyBinding> actions;
  BufferState after;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const ActionCase& test, std::ostream* out) { *out << test.name; }

// Content must not be longer than width: the subtraction is unsigned, so a longer one would wrap
// to a huge count and the string constructor would throw. Padded("AB", 7) gives "AB" and five
// blanks.
std::string Padded(const std::string& content, int width) {
  return content + std::string(width - content.size(), ' ');
}

// A full field is the special case in many rows. Inserting X at 1 into "ABCDEFG" pushes G out, and
// end stays 8. Deleting at 1 gives "BCDEFG" with end 7, but deleting on the last column only
// blanks it: "ABCDEF " still counts as full with end 8. Backspace on column 7 of a full field
// removes F, not G, and moves to 6. Backspace on column 1 deletes the character under the cursor,
// and beyond the end it only moves left.
const ActionCase ActionCases[] = {
    // Typing.
    {"TypeIntoEmpty", 7, {"", 1, 1, false}, {Type('A'), Type('B')}, {"AB", 3, 3, false}},
    {"TypePastEndKeepsBlanksBetween", 7, {"AB", 3, 3, false}, {Act(EditAction::Right), Type('X')},
     {"AB X", 5, 5, false}},
    {"TypeFarBeyondEnd", 7, {"AB", 3, 6, false}, {Type('X')}, {"AB   X", 7, 7, false}},
    {"OverwriteInsideKeepsEnd", 7, {"ABCDE", 6, 2, false}, {Type('x')}, {"AxCDE", 6, 3, false}},
    {"OverwriteLastColumnOfFull", 7, {"ABCDEFG", 8, 7, false}, {Type('X')}, {"ABCDEFX", 8, 7, false}},
    {"KeepReplacingLastColumn", 7, {"ABCDEFG", 8, 7, false}, {Type('X'), Type('Y'), Type('Z')},
     {"ABCDEFZ", 8, 7, false}},
    {"TypeOnLastColumnMakesFull", 7, {"AB", 3, 7, false}, {Type('X')}, {"AB    X", 8, 7, false}},
    {"TypeToTheLastColumn", 7, {"ABCDE", 6, 6, false}, {Type('F'), Type('G')}, {"ABCDEFG", 8, 7, false}},
    {"InsertIntoFullLosesLast", 7, {"ABCDEFG", 8, 1, true}, {Type('X')}, {"XABCDEF", 8, 2, true}},
    {"InsertInsideText", 7, {"ABC", 4, 2, true}, {Type('X')}, {"AXBC", 5, 3, true}},
    {"InsertFillsLastFreePlace", 7, {"ABCDEF", 7, 1, true}, {Type('X')}, {"XABCDEF", 8, 2, true}},
    {"InsertOnLastColumn", 7, {"ABC", 4, 7, true}, {Type('X')}, {"ABC   X", 8, 7, true}},
    {"InsertOnLastColumnOfFull", 7, {"ABCDEFG", 8, 7, true}, {Type('X')}, {"ABCDEFX", 8, 7, true}},
    {"InsertAtEnd", 7, {"ABC", 4, 4, true}, {Type('X')}, {"ABCX", 5, 5, true}},
    {"InsertBeyondEnd", 7, {"AB", 3, 5, true}, {Type('X')}, {"AB  X", 6, 6, true}},
    // Moving.
    {"LeftOnFirstColumn", 7, {"ABC", 4, 1, false}, {Act(EditAction::Left)}, {"ABC", 4, 1, false}},
    {"Left", 7, {"ABC", 4, 3, false}, {Act(EditAction::Left)}, {"ABC", 4, 2, false}},
    {"RightPastEnd", 7, {"AB", 3, 3, false}, {Act(EditAction::Right), Act(EditAction::Right)},
     {"AB", 3, 5, false}},
    {"RightOnLastColumn", 7, {"AB", 3, 7, false}, {Act(EditAction::Right)}, {"AB", 3, 7, false}},
    {"Home", 7, {"ABC", 4, 6, false}, {Act(EditAction::Home)}, {"ABC", 4, 1, false}},
    {"EndOfText", 7, {"ABC", 4, 1, false}, {Act(EditAction::End)}, {"ABC", 4, 4, false}},
    {"EndFromBeyondText", 7, {"ABC", 4, 7, false}, {Act(EditAction::End)}, {"ABC", 4, 4, false}},
    {"EndOfFull", 7, {"ABCDEFG", 8, 1, false}, {Act(EditAction::End)}, {"ABCDEFG", 8, 7, false}},
    {"EndOfEmpty", 7, {"", 1, 5, false}, {Act(EditAction::End)}, {"", 1, 1, false}},
    // Deleting.
    {"DeleteLastColumnOfFull", 7, {"ABCDEFG", 8, 7, false}, {Act(EditAction::DeleteChar)},
     {"ABCDEF ", 8, 7, false}},
    {"DeleteInsideText", 7, {"ABC", 4, 2, false}, {Act(EditAction::DeleteChar)}, {"AC", 3, 2, false}},
    {"DeleteFirstOfFull", 7, {"ABCDEFG", 8, 1, false}, {Act(EditAction::DeleteChar)},
     {"BCDEFG", 7, 1, false}},
    {"DeleteAtEnd", 7, {"ABC", 4, 4, false}, {Act(EditAction::DeleteChar)}, {"ABC", 4, 4, false}},
    {"DeleteBeyondEnd", 7, {"ABC", 4, 6, false}, {Act(EditAction::DeleteChar)}, {"ABC", 4, 6, false}},
    {"BackspaceOnFirstColumn", 7, {"ABC", 4, 1, false}, {Act(EditAction::Backspace)},
     {"BC", 3, 1, false}},
    {"BackspaceLastColumnOfFull", 7, {"ABCDEFG", 8, 7, false}, {Act(EditAction::Backspace)},
     {"ABCDEG", 7, 6, false}},
    {"BackspaceAtEnd", 7, {"ABC", 4, 4, false}, {Act(EditAction::Backspace)}, {"AB", 3, 3, false}},
    {"BackspaceBeyondEnd", 7, {"ABC", 4, 6, false}, {Act(EditAction::Backspace)}, {"ABC", 4, 5, false}},
    {"BackspaceEmpty", 7, {"", 1, 1, false}, {Act(EditAction::Backspace)}, {"", 1, 1, false}},
    // Clearing.
    {"ClearToEndInsideText", 7, {"ABCDE", 6, 3, false}, {Act(EditAction::ClearToEnd)}, {"AB", 3, 3, false}},
    {"ClearToEndAtEnd", 7, {"ABCDE", 6, 6, false}, {Act(EditAction::ClearToEnd)}, {"ABCDE", 6, 6, false}},
    {"ClearToEndOnLastOfFull", 7, {"ABCDEFG", 8, 7, false}, {Act(EditAction::ClearToEnd)},
     {"ABCDEF", 7, 7, false}},
    {"ClearFieldKeepsMode", 7, {"ABC", 4, 5, true}, {Act(EditAction::ClearField)}, {"", 1, 1, true}},
    {"ClearFieldOfFull", 7, {"ABCDEFG", 8, 7, false}, {Act(EditAction::ClearField)}, {"", 1, 1, false}},
    // Modes.
    {"ToggleTwice", 7, {"AB", 3, 2, false}, {Act(EditAction::ToggleInsert), Act(EditAction::ToggleInsert)},
     {"AB", 3, 2, false}},
    {"ToggleFromInsert", 7, {"AB", 3, 2, true}, {Act(EditAction::ToggleInsert)}, {"AB", 3, 2, false}},
    {"InsertOnWhileInserting", 7, {"AB", 3, 2, true}, {Act(EditAction::InsertOn)}, {"AB", 3, 2, true}},
    {"InsertOn", 7, {"AB", 3, 2, false}, {Act(EditAction::InsertOn)}, {"AB", 3, 2, true}},
    {"InsertOff", 7, {"AB", 3, 2, true}, {Act(EditAction::InsertOff)}, {"AB", 3, 2, false}},
    // Width 1: every character replaces the one position and makes the field full.
    {"Width1TypeIntoEmpty", 1, {"", 1, 1, false}, {Type('A')}, {"A", 2, 1, false}},
    {"Width1TypeOverFull", 1, {"A", 2, 1, false}, {Type('B')}, {"B", 2, 1, false}},
    {"Width1InsertOverFull", 1, {"A", 2, 1, true}, {Type('B')}, {"B", 2, 1, true}},
    {"Width1DeleteFull", 1, {"A", 2, 1, false}, {Act(EditAction::DeleteChar)}, {" ", 2, 1, false}},
    {"Width1BackspaceFull", 1, {"A", 2, 1, false}, {Act(EditAction::Backspace)}, {" ", 2, 1, false}},
    {"Width1DeleteEmpty", 1, {"", 1, 1, false}, {Act(EditAction::DeleteChar)}, {"", 1, 1, false}},
    {"Width1RightAndLeft", 1, {"A", 2, 1, false}, {Act(EditAction::Right), Act(EditAction::Left)},
     {"A", 2, 1, false}},
    {"Width1End", 1, {"A", 2, 1, false}, {Act(EditAction::End)}, {"A", 2, 1, false}},
    {"Width1ClearToEnd", 1, {"A", 2, 1, false}, {Act(EditAction::ClearToEnd)}, {"", 1, 1, false}},
};

class ApplyActionCases : public ::testing::TestWithParam<ActionCase> {
 protected:
  void SetUp() override { ResetProgramState(); }
};

// The single fields are compared first so that a failure names the one that differs; the
// comparison of the whole object then catches a change anywhere else.
TEST_P(ApplyActionCases, GivesTheBufferAfter) {
  const ActionCase& test = GetParam();
  const BufferState& before = test.before;
  const BufferState& after = test.after;
  EditBuffer buffer = MakeBuffer(test.width, before.content, before.end, before.cursor, before.insert);
  // Applied without a reset in between: Right and then X on "AB" with the cursor at 3 puts X at 4
  // and gives "AB X".
  for (const KeyBinding& action : test.actions) ApplyAction(buffer, action);

  // Built by the same helper, so it holds the same filler past the width as the buffer under test
  // did at the start.
  const EditBuffer expected = MakeBuffer(test.width, after.content, after.end, after.cursor, after.insert);
  // FieldContent returns exactly width characters, blanks included, so the shorter text of the row
  // has to be padded before the two can be equal.
  EXPECT_EQ(FieldContent(buffer), Padded(after.content, test.width));
  EXPECT_EQ(buffer.cursor, after.cursor);
  EXPECT_EQ(buffer.end, after.end);
  EXPECT_EQ(buffer.insertMode, after.insert ? 1 : 0);
  // MakeBuffer's default attribute; no row uses SetColour, so it must come through unchanged.
  EXPECT_EQ(buffer.attribute, 0x07);
  EXPECT_EQ(buffer.width, test.width);
  // Positions beyond the width are never touched.
  EXPECT_EQ(std::memcmp(&buffer, &expected, sizeof buffer), 0) << buffer << " expected " << expected;
  // Typing on the last column is silent at this level as well. The tone that BeepAtEnd asks for
  // does not come from ApplyAction.
  EXPECT_EQ(ToneCount(), 0);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ApplyActionCases, ::testing::ValuesIn(ActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Codes that are the loop's, or no action at all, leave every byte of the buffer alone.
TEST(ApplyAction, CodesOfTheLoopAndUnknownCodesChangeNothing) {
  ResetProgramState();
  // Text with the cursor inside it, a full field in insert mode on its last column, and an empty
  // field one position wide.
  const EditBuffer states[] = {
      MakeBuffer(7, "ABC", 4, 2, false),
      MakeBuffer(7, "ABCDEFG", 8, 7, true),
      MakeBuffer(1, "", 1, 1, false),
  };
  for (int code : {0, 1, 16, 17, 18, 19, 100, 200, 255}) {
    for (const EditBuffer& state : states) {
      // A fresh copy for every code, so the state remains the reference and one code's effect
      // cannot hide in the next.
      EditBuffer buffer = state;
      // Parameter and key are chosen to leave a trace: 0x5A differs from the attribute 0x07, and
      // the low byte 0x41 is an A, which would alter the text in all three states if it were
      // typed.
      ApplyAction(buffer, KeyBinding{static_cast<EditAction>(code), 0x5A, 0x1E41});
      EXPECT_EQ(std::memcmp(&buffer, &state, sizeof buffer), 0) << "code " << code << ": " << buffer;
    }
  }
  EXPECT_EQ(ToneCount(), 0);
}

TEST(ApplyAction, SetColourTakesTheParameterAndNothingElse) {
  ResetProgramState();
  // Zero and 0xFF are included because the byte is taken as it is: zero has no special meaning
  // here, and the top bit is not cleared.
  for (int parameter : {0x00, 0x1E, 0x70, 0xFF}) {
    EditBuffer buffer = MakeBuffer(7, "ABC", 4, 2, true, 0x07);
    // A copy of the start in which only the attribute is changed, so the comparison also proves
    // that text, cursor, end and mode stay put.
    EditBuffer expected = buffer;
    expected.attribute = static_cast<uint8_t>(parameter);
    ApplyAction(buffer, Act(EditAction::SetColour, static_cast<uint8_t>(parameter)));
    EXPECT_EQ(std::memcmp(&buffer, &expected, sizeof buffer), 0) << buffer;
  }
}

TEST(ApplyAction, BeepSoundsOneToneAndLeavesTheBuffer) {
  ResetProgramState();
  EditBuffer buffer = MakeBuffer(7, "ABC", 4, 2, false);
  const EditBuffer before = buffer;
  ApplyAction(buffer, Act(EditAction::Beep));
  EXPECT_EQ(ToneCount(), 1);
  EXPECT_EQ(std::memcmp(&buffer, &before, sizeof buffer), 0) << buffer;
}

// Only the low byte of the key is typed; the scan code does not matter.
TEST(ApplyAction, TypeCharTakesTheLowByteOfTheKey) {
  ResetProgramState();
  // All three share the low byte 0x41, the letter A, under the high bytes 0x00, 0x1E and 0xFF.
  for (KeyCode key : {KeyCode{0x0041}, KeyCode{0x1E41}, KeyCode{0xFF41}}) {
    EditBuffer buffer = MakeBuffer(7, "", 1, 1, false);
    ApplyAction(buffer, KeyBinding{EditAction::TypeChar, 0, key});
    EXPECT_EQ(FieldContent(buffer), "A      ") << std::hex << key;
  }
}

}  // namespace
