// The one-key operand kind prompt.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "editor/operand_prompt.h"
#include "editor_fixture.h"

namespace {

struct PromptCase {
  std::string what;
  uint8_t before;
  // Chooses which half of the byte the prompt changes: the high four bits when true, the low four
  // when false.
  bool first;
  KeyList keys;
  uint8_t after;
  // What the prompt returns: false after Esc, N and Del, true after Enter, Ins and a kind key.
  bool goOn;
};

void PrintTo(const PromptCase& c, std::ostream* out) {
  *out << c.what << (c.first ? " (first)" : " (second)");
}

// Ins and Del come in two forms, with a low byte of 0xE0 or of 0, and the prompt must know both.
constexpr KeyCode InsBlock = 0x52E0, InsKeypad = 0x5200, DelBlock = 0x53E0, DelKeypad = 0x5300;
// The low byte is the character and the high byte the scan code. These two carry '+' and '-' and
// so choose kinds 7 and 8, while 0x4E00, with the same scan code as the first, has no character
// and is ignored.
constexpr KeyCode KeypadPlus = 0x4E2B, KeypadMinus = 0x4A2D;
// Extended keys whose scan codes equal characters of the set: B, D, W, N, '+', '-', Esc, b, w.
constexpr KeyCode F8 = 0x4200, F10 = 0x4400, ShiftF4 = 0x5700, AltKeypadPlus = 0x4E00,
                  AltBackslash = 0x2B00, AltX = 0x2D00, AltRightBracket = 0x1B00, CtrlF5 = 0x6200,
                  CtrlHome = 0x7700;

// Keys outside the set, the extended ones in both forms.
const KeyList IgnoredKeys = {KeyUp,   0x4800,      KeyF1,          KeyPageDown, 0x4900,
                             KeyHome, KeyCtrlLeft, KeyOfCharacter('5'), KeyOfCharacter(' '),
                             KeyOfCharacter('x'), KeyOfCharacter('A'), KeyOfCharacter('z'),
                             KeyTab,  KeyBackspace, MakeKey(0, 0xE0), KeyOfCharacter('*'),
                             F8,      F10,         ShiftF4,        AltKeypadPlus, AltBackslash,
                             AltX,    AltRightBracket, CtrlF5,     CtrlHome};

struct OperandKindKey {
  char key;
  uint8_t operandKind;
};

// The keys reach kinds 1 to 8. Higher kinds can stand in an entry already, so the cases below hold
// them as stored values that are kept or replaced.
constexpr OperandKindKey OperandKindKeys[] = {{'B', 1}, {'D', 2}, {'W', 3}, {'I', 4},
                                {'S', 5}, {'R', 6}, {'+', 7}, {'-', 8}};

std::vector<PromptCase> PromptCases() {
  std::vector<PromptCase> cases = {
      {"Esc keeps", 0x35, true, {KeyEsc}, 0x35, false},
      {"Esc keeps", 0x35, false, {KeyEsc}, 0x35, false},
      {"Enter keeps", 0x35, true, {KeyEnter}, 0x35, true},
      {"Enter keeps", 0x35, false, {KeyEnter}, 0x35, true},
      {"keypad Enter keeps", 0x35, true, {KeyKeypadEnter}, 0x35, true},
      {"Ins keeps", 0x35, true, {InsBlock}, 0x35, true},
      {"keypad Ins keeps", 0x35, false, {InsKeypad}, 0x35, true},
      {"N clears", 0x35, true, Typed("N"), 0x05, false},
      {"n clears", 0x35, false, Typed("n"), 0x30, false},
      {"Del clears", 0x35, true, {DelBlock}, 0x05, false},
      {"keypad Del clears", 0x35, false, {DelKeypad}, 0x30, false},
      {"keypad +", 0x00, true, {KeypadPlus}, 0x70, true},
      {"keypad -", 0x00, false, {KeypadMinus}, 0x08, true},
      {"ignored keys, then b", 0x00, true, IgnoredKeys + Typed("b"), 0x10, true},
      {"ignored keys, then Esc", 0x42, false, IgnoredKeys + KeyList{KeyEsc}, 0x42, false},
      {"stored 9 kept by Enter", 0x9A, true, {KeyEnter}, 0x9A, true},
      {"stored 15 kept by Esc", 0xF9, true, {KeyEsc}, 0xF9, false},
      {"stored 12 kept by Enter", 0xFC, false, {KeyEnter}, 0xFC, true},
      {"stored 11 kept by Esc", 0xEB, false, {KeyEsc}, 0xEB, false},
      {"stored 14 replaced", 0xEB, true, Typed("w"), 0x3B, true},
  };
  for (const OperandKindKey& kindKey : OperandKindKeys) {
    // '+' and '-' have no lower case, so tolower returns them unchanged and their cases are added
    // twice.
    const char lower = static_cast<char>(std::tolower(kindKey.key));
    for (char key : {kindKey.key, lower}) {
      const std::string typed(1, key);
      // The other half starts as all ones, so a store that cleared it would show: W as the first
      // kind turns 0x0F into 3 << 4 | 0x0F = 0x3F, and as the second turns 0xF0 into 0xF3.
      cases.push_back({typed, 0x0F, true, Typed(typed), static_cast<uint8_t>(kindKey.operandKind << 4 | 0x0F), true});
      cases.push_back({typed, 0xF0, false, Typed(typed), static_cast<uint8_t>(0xF0 | kindKey.operandKind), true});
    }
  }
  return cases;
}

class OperandPromptTest : public EditorTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(OperandPromptTest, StoresTheChosenKindAndSaysWhetherToGoOn) {
  const PromptCase& c = GetParam();
  // One key more than needed: the prompt must stop at the first key it accepts.
  Script(c.keys + Typed("D"));
  uint8_t operands = c.before;

  const bool goOn = AskOperandKind(operands, c.first);

  EXPECT_EQ(operands, c.after);
  EXPECT_EQ(goOn, c.goOn);
  // The added D is itself a kind key, so a prompt that skipped the wanted key or read past it
  // would use it up and leave 0.
  EXPECT_EQ(ScriptRemaining(), 1);
  // Ignored keys make no sound either.
  EXPECT_EQ(ToneCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, OperandPromptTest, ::testing::ValuesIn(PromptCases()));

TEST_F(EditorTest, OperandPromptShowsNothing) {
  TableGrid grid{};
  DrawGridScreen(grid, TableKind(1));
  const ScreenState before = CurrentScreen();
  // The closing r is a key the prompt accepts; without it the script would run out and the wait
  // would end in TestScriptExhausted.
  Script(IgnoredKeys + Typed("r"));
  uint8_t operands = 0;
  AskOperandKind(operands, true);
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      ASSERT_TRUE(CurrentScreen().cells[row][column] == before.cells[row][column]);
    }
  }
  EXPECT_EQ(CurrentScreen().cursorColumn, before.cursorColumn);
  EXPECT_EQ(CurrentScreen().cursorRow, before.cursorRow);
}

}  // namespace
