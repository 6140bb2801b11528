// EditField driven by scripted keys: results, tones, unbound keys, colours and placement.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/emulated_pc/console.h"
#include "tests/field/field_fixture.h"

namespace {

// Runs whole fields from scripted keys and checks the returned text, the abort flag, the tones and
// the screen. A test queues its keys or pastes, adjusts the options from NameFieldOptions and
// calls RunField, which returns once a key has left the field. Tables cover editing keys, pastes,
// colours, placement and the finishing of accepted text; single tests use key hooks to look at the
// screen between keys. The hooks write to globals, which their tests reset first. Bindings and
// cursor positions must likewise be set before RunField.
constexpr KeyCode KeyCtrlA = 0x1E01;
constexpr KeyCode KeypadCharacter82 = 0x0082;
// Same scan code as KeyCtrlA but with a low byte of zero. That decides the outcome for an unbound
// key: this one beeps, while the control character is ignored silently.
constexpr KeyCode KeyAltA = 0x1E00;

struct EditCase {
  const char* name;
  // Blanks at its end count as text, so "ADD    " is a full field. It may also be longer than the
  // field.
  std::string initial;
  std::vector<KeyCode> keys;
  uint16_t flags;
  std::string result;
  uint16_t aborted;
  // Total over the run: tones for unbound keys and tones for letters placed on the last column are
  // counted together.
  int tones;
};

void PrintTo(const EditCase& test, std::ostream* out) { *out << test.name; }

const EditCase EditCases[] = {
    {"FullInitialAcceptedUnchanged", "ADD    ", {KeyEnter}, BeepAtEnd, "ADD    ", 0, 0},
    {"OverwritesFromColumnOne", "ABC", Typed("X") + std::vector<KeyCode>{KeyEnter}, BeepAtEnd, "XBC", 0, 0},
    {"TypedIntoEmpty", "", Typed("AB") + std::vector<KeyCode>{KeyEnter}, BeepAtEnd, "AB", 0, 0},
    {"KeypadEnterAccepts", "AB", {KeyEnd, KeyOfCharacter('C'), KeyKeypadEnter}, BeepAtEnd, "ABC", 0, 0},
    {"EscGivesTheInitialText", "ABC", Typed("XY") + std::vector<KeyCode>{KeyDelete, KeyEsc}, BeepAtEnd,
     "ABC", 1, 0},
    {"EscOnEmpty", "", Typed("Q") + std::vector<KeyCode>{KeyEsc}, BeepAtEnd, "", 1, 0},
    {"AltXRestoresAndEditingGoesOn", "ABC",
     std::vector<KeyCode>{KeyInsert} + Typed("XY") + std::vector<KeyCode>{KeyAltX} + Typed("Z") +
         std::vector<KeyCode>{KeyEnter},
     BeepAtEnd, "ZBC", 0, 0},
    {"IgnoredControlAndHighCharacters", "ABC", {KeyTab, KeyCtrlA, KeypadCharacter82, 0x537F, KeyEnter},
     BeepAtEnd, "ABC", 0, 0},
    {"IgnoredAtTheEdgesOfTheRanges", "ABC", {0x001F, 0x007F, 0x00DF, 0x00E1, 0x00FF, KeyEnter}, BeepAtEnd,
     "ABC", 0, 0},
    {"BlankAndTildeAreTyped", "", Typed(" ~") + std::vector<KeyCode>{KeyEnter}, BeepAtEnd, " ~", 0, 0},
    {"CharacterE0BeepsWhateverItsScanCode", "ABC", {0x00E0, 0x1EE0, KeyEnter}, BeepAtEnd, "ABC", 0, 2},
    {"UnboundFunctionAndCursorKeysBeep", "ABC", {KeyF1, KeyUp, KeyCtrlEnd, 0x7500, KeyAltA, KeyEnter},
     BeepAtEnd, "ABC", 0, 5},
    {"ToneOnEachLetterOnTheLastColumnOnly", "",
     Typed("ABCDEFGH") + std::vector<KeyCode>{KeyLeft} + Typed("I") + std::vector<KeyCode>{KeyEnter},
     BeepAtEnd, "ABCDEIH", 0, 2},
    {"NoToneWithoutBeepAtEnd", "", Typed("ABCDEFGH") + std::vector<KeyCode>{KeyEnter}, 0, "ABCDEFH", 0, 0},
    {"ACursorKeyOnTheLastColumnIsNoLetter", "ABCDEFG", {KeyEnd, KeyRight, 0x4D00, KeyEnter}, BeepAtEnd,
     "ABCDEFG", 0, 0},
    {"AcceptAtEndLeavesAfterTheLastLetter", "", Typed("ABCDEFG"), AcceptAtEnd, "ABCDEFG", 0, 0},
    {"AcceptAtEndWithToneFirst", "", Typed("ABCDEFG"), AcceptAtEnd | BeepAtEnd, "ABCDEFG", 0, 1},
    {"AcceptAtEndOnAFullField", "ABCDEFG", {KeyEnd, KeyOfCharacter('x')}, AcceptAtEnd, "ABCDEFx", 0, 0},
    {"AcceptAtEndIgnoresBoundKeys", "ABCDEFG", {KeyEnd, KeyDelete, KeyEnter}, AcceptAtEnd, "ABCDEF ", 0, 0},
    {"CtrlRightClearsToEnd", "ABCDE", {KeyRight, 0x4D00, 0x7400, KeyEnter}, BeepAtEnd, "AB", 0, 0},
    {"CtrlRightOfTheCursorBlock", "ABCDE", {KeyRight, KeyCtrlRight, KeyEnter}, BeepAtEnd, "A", 0, 0},
    {"BackspaceBothKeys", "ABCDE", {0x4F00, KeyBackspace, KeyCtrlH, KeyEnter}, BeepAtEnd, "ABC", 0, 0},
    {"DeleteBothKeys", "ABCD", {KeyDelete, 0x5300, KeyEnter}, BeepAtEnd, "CD", 0, 0},
    {"CtrlHomeClearsTheField", "ABC", std::vector<KeyCode>{KeyEnd, 0x7700} + Typed("Q") +
                                          std::vector<KeyCode>{KeyEnter},
     BeepAtEnd, "Q", 0, 0},
    {"CtrlHomeOfTheCursorBlock", "ABC", {KeyCtrlHome, KeyEnter}, BeepAtEnd, "", 0, 0},
    {"AltEInsertsAltROverwrites", "ABC",
     std::vector<KeyCode>{KeyAltE} + Typed("X") + std::vector<KeyCode>{KeyAltR} + Typed("Y") +
         std::vector<KeyCode>{KeyEnter},
     BeepAtEnd, "XYBC", 0, 0},
    {"InsToggles", "ABC",
     std::vector<KeyCode>{0x5200} + Typed("X") + std::vector<KeyCode>{KeyInsert} + Typed("Y") +
         std::vector<KeyCode>{KeyEnter},
     BeepAtEnd, "XYBC", 0, 0},
    {"HomeAndArrows", "ABC",
     std::vector<KeyCode>{0x4D00, KeyRight, 0x4B00, 0x4700} + Typed("Z") + std::vector<KeyCode>{KeyHome} +
         Typed("Y") + std::vector<KeyCode>{KeyEnter},
     BeepAtEnd, "YBC", 0, 0},
    {"DeleteOnTheLastColumnKeepsAFullField", "ABCDEFG", {KeyEnd, KeyDelete, KeyEnter}, BeepAtEnd,
     "ABCDEF ", 0, 0},
    {"BlanksTypedPastTheEndBelongToTheText", "AB", std::vector<KeyCode>{KeyEnd, KeyRight, KeyRight} +
                                                       Typed("X") + std::vector<KeyCode>{KeyEnter},
     BeepAtEnd, "AB  X", 0, 0},
    {"TrailingBlanksTypedAreKept", "", Typed("A  ") + std::vector<KeyCode>{KeyEnter}, BeepAtEnd, "A  ", 0, 0},
    {"LongInitialIsCutToTheWidth", "ABCDEFGHIJ", {KeyEnter}, BeepAtEnd, "ABCDEFG", 0, 0},
    {"LongInitialComesBackWholeOnEsc", "ABCDEFGHIJ", {KeyEsc}, BeepAtEnd, "ABCDEFGHIJ", 1, 0},
};

class ScriptedEdit : public FieldEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(ScriptedEdit, HandsBackTheTextAndShowsIt) {
  const EditCase& test = GetParam();
  // Queued before the field runs. The last key has to leave the field, since nothing else in these
  // rows ends it.
  Script(test.keys);
  FieldOptions options = NameFieldOptions();
  options.flags = test.flags;
  const FieldRun run = RunField(test.initial, options);
  EXPECT_EQ(run.result, test.result);
  EXPECT_EQ(run.aborted, test.aborted);
  EXPECT_EQ(ToneCount(), test.tones);
  // Tells a field that ended too early from one that merely returned the wrong text.
  EXPECT_EQ(ScriptRemaining(), 0) << "the field was left before its last key";
  // The field at last shows the result, or the initial text, followed by blanks.
  const std::string shown = (test.result + std::string(7, ' ')).substr(0, 7);
  EXPECT_EQ(ScreenText(FieldColumn, FieldRow, 7), shown);
  // The stars on both sides of the field must survive; a draw that is one column too wide or
  // starts too early would overwrite one.
  EXPECT_EQ(ScreenText(FieldColumn - 1, FieldRow, 1), "*");
  EXPECT_EQ(ScreenText(FieldColumn + 7, FieldRow, 1), "*");
  for (int column = FieldColumn; column < FieldColumn + 7; ++column) {
    EXPECT_EQ(ScreenAttribute(column, FieldRow), 0x07) << "column " << column;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedEdit, ::testing::ValuesIn(EditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A paste types until the field is full and drops the rest, with one tone at most; typed
// keys before and after it act as ever.
struct PasteCase {
  const char* name;
  std::string initial;
  std::vector<KeyCode> before;  // typed
  std::string pasted;
  std::vector<KeyCode> after;   // typed; the last one leaves the field
  uint16_t flags;
  std::string result;
  // A paste adds one tone at most, however many characters are dropped; a typed letter on the last
  // column adds its own.
  int tones;
};

void PrintTo(const PasteCase& test, std::ostream* out) { *out << test.name; }

// Starts over after Z, so Alphabet(30) ends in ABCD. Neighbouring letters always differ, which
// shows exactly where a paste was cut.
std::string Alphabet(std::size_t length) {
  std::string text;
  for (std::size_t index = 0; index < length; ++index) text.push_back(static_cast<char>('A' + index % 26));
  return text;
}

// Unlike typed letters, pasted ones do not go on replacing the last column: twenty letters leave
// "ABCDEFG", not the last one pasted. In insert mode the paste stops before text would be pushed
// out. "AB" leaves five free places, so xyzwv goes in, u and t are dropped and one tone sounds.
// Trailing blanks may be pushed out: xy into "AB     " gives "xyAB   ". A paste that ends exactly
// on the last column sounds as well, although nothing was dropped.
const PasteCase PasteCases[] = {
    {"LongPasteKeepsItsFirstCharacters", "", {}, Alphabet(1000), {KeyEnter}, BeepAtEnd, "ABCDEFG", 1},
    {"ShortPasteOverwritesFromTheCursor", "ABCDE  ", {}, "xyz", {KeyEnter}, BeepAtEnd, "xyzDE  ", 0},
    {"PasteEndingOnTheLastColumn", "", {}, "1234567", {KeyEnter}, BeepAtEnd, "1234567", 1},
    {"PasteOnTheLastColumnTypesOneCharacter", "ABCDEFG", {KeyEnd}, "xyz", {KeyEnter}, BeepAtEnd, "ABCDEFx", 1},
    {"NoToneWithoutBeepAtEnd", "", {}, Alphabet(20), {KeyEnter}, 0, "ABCDEFG", 0},
    {"InsertStopsBeforePushingTextOut", "AB", {KeyInsert}, "xyzwvut", {KeyEnter}, BeepAtEnd, "xyzwvAB", 1},
    {"InsertIntoAFullFieldTakesNothing", "ABCDEFG", {KeyInsert}, "xy", {KeyEnter}, BeepAtEnd, "ABCDEFG", 1},
    {"InsertOverTrailingBlanks", "AB     ", {KeyInsert}, "xy", {KeyEnter}, BeepAtEnd, "xyAB   ", 0},
    {"TypedKeysActAgainAfterIt", "", {}, Alphabet(9), {KeyLeft, KeyOfCharacter('z'), KeyEnter}, BeepAtEnd,
     "ABCDEzG", 1},
    // The paste fills the field without accepting it; the typed x on the last column does.
    {"AcceptAtEndWaitsForATypedKey", "", {}, Alphabet(9), {KeyOfCharacter('x')}, AcceptAtEnd | BeepAtEnd,
     "ABCDEFx", 2},
};

class PastedEdit : public FieldEditorTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PastedEdit, TypesUntilTheFieldIsFull) {
  const PasteCase& test = GetParam();
  Script(test.before);
  // Goes into the same script between the two runs of typed keys, so the order of these three
  // calls is the order in which the field reads them.
  ScriptPastedText(test.pasted);
  Script(test.after);
  FieldOptions options = NameFieldOptions();
  options.flags = test.flags;
  const FieldRun run = RunField(test.initial, options);
  EXPECT_EQ(run.result, test.result);
  EXPECT_EQ(run.aborted, 0);
  EXPECT_EQ(ToneCount(), test.tones);
  // Dropped characters have to be read as well: with 1000 letters pasted, 993 are passed over
  // before Enter can accept the field.
  EXPECT_EQ(ScriptRemaining(), 0) << "the field was left before its last key";
  EXPECT_EQ(ScreenText(FieldColumn, FieldRow, 7), (test.result + std::string(7, ' ')).substr(0, 7));
}

INSTANTIATE_TEST_SUITE_P(Table, PastedEdit, ::testing::ValuesIn(PasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each paste is a batch of its own once a typed key stands between them.
TEST_F(FieldEditorTest, EveryPasteAfterATypedKeyFillsAgainWithItsOwnTone) {
  ScriptPastedText(Alphabet(30));
  // Ends the first batch and returns to column 1, so the digits overwrite ABCDEFG from the start;
  // 7, 8 and 9 are dropped.
  Script({KeyHome});
  ScriptPastedText("0123456789");
  Script({KeyEnter});
  const FieldRun run = RunField("", NameFieldOptions());
  EXPECT_EQ(run.result, "0123456");
  EXPECT_EQ(ToneCount(), 2);
}

// While Esc is pressed after changes, the field is redrawn with the initial text.
TEST_F(FieldEditorTest, EscRedrawsTheInitialText) {
  Script(Typed("XYZ") + std::vector<KeyCode>{KeyEsc});
  const FieldRun run = RunField("AB", NameFieldOptions());
  EXPECT_EQ(run.aborted, 1);
  // The initial text is shorter than the typed XYZ, so the redraw must also blank the column where
  // Z stood.
  EXPECT_EQ(ScreenText(FieldColumn, FieldRow, 7), "AB     ");
}

// Every cycle draws the field before its key is read: the text as it stands, in the current colours.
struct FieldShown {
  std::string text;
  // Taken from the field's last column only; the text never reaches it in this test, so it shows
  // that the blanks are coloured too.
  int attribute;
  bool operator==(const FieldShown&) const = default;
};

// std::dec is restored at the end because std::hex stays set on the stream and would change later
// numbers.
std::ostream& operator<<(std::ostream& out, const FieldShown& shown) {
  return out << "'" << shown.text << "' in " << std::hex << shown.attribute << std::dec;
}

std::vector<FieldShown> ShownAtKeyCalls;
// Constants, not options, because the hook needs the place and sees only its record. The test puts
// the field at the same column and row.
constexpr int ShownColumn = 30;
constexpr int ShownRow = 12;

void RecordTheField(HookRecord& record) {
  if ((record.flags & 1) == 0) return;
  // Screen columns count from 1 and the string from 0, so column 30 starts at index 29.
  ShownAtKeyCalls.push_back(FieldShown{ScreenRowText(ShownRow).substr(ShownColumn - 1, 7),
                                       ScreenAttribute(ShownColumn + 6, ShownRow)});
}

TEST_F(FieldEditorTest, EachCycleDrawsTheFieldBeforeItsKey) {
  constexpr KeyCode KeyAltG = 0x2200;
  // Recolours the field halfway through the script, so the list shows in which cycle a new colour
  // first appears.
  PushBinding(KeyBinding{EditAction::SetColour, 0x4F, KeyAltG});
  ShownAtKeyCalls.clear();
  Script(Typed("X") + std::vector<KeyCode>{KeyInsert} + Typed("Y") +
         std::vector<KeyCode>{KeyAltG, KeyAltX, KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.column = ShownColumn;
  options.row = ShownRow;
  options.keyHook = RecordTheField;
  EXPECT_EQ(RunField("AB", options).result, "AB");
  // A row is the screen just before the key named beside it is read, so a key's effect appears one
  // row later. Y is inserted between X and B and gives "XYB"; Alt+X brings back "AB" but keeps
  // 0x4F.
  const std::vector<FieldShown> expected = {
      {"AB     ", 0x07},  // X
      {"XB     ", 0x07},  // Ins
      {"XB     ", 0x07},  // Y
      {"XYB    ", 0x07},  // Alt+G
      {"XYB    ", 0x4F},  // Alt+X
      {"AB     ", 0x4F},  // Enter
  };
  EXPECT_EQ(ShownAtKeyCalls, expected);
}

// The tone comes after a present, so the character it answers is on the screen first.
int PresentsAtKeyCall[16];
// Also the index of the next free entry, so it must be zero before the field runs.
int KeyCalls = 0;

void RecordPresents(HookRecord& record) {
  // The bound protects the 16 entries. With more keys the count stops at 16, and the test's check
  // of the number of calls fails.
  if ((record.flags & 1) != 0 && KeyCalls < 16) PresentsAtKeyCall[KeyCalls++] = PresentCount();
}

// The hook notes how many presents were made before each key, and each tone carries the present
// count at which it sounded. Comparing the two places a tone between two keys.
TEST_F(FieldEditorTest, ToneFollowsThePresentOfThePlacedCharacter) {
  KeyCalls = 0;
  Script(Typed("ABCDEFGH") + std::vector<KeyCode>{KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.keyHook = RecordPresents;
  const FieldRun run = RunField("", options);
  EXPECT_EQ(run.result, "ABCDEFH");
  // Eight letters and Enter. The indexes used below depend on this count, so the test stops if it
  // differs.
  ASSERT_EQ(KeyCalls, 9);
  const std::vector<int> tones = TonePresentNumbers();
  ASSERT_EQ(tones.size(), 2u);
  // G and H are the 7th and 8th keys; each tone follows a present made after its key was read.
  EXPECT_GT(tones[0], PresentsAtKeyCall[6]);
  // Index 7 holds the count when H was about to be read, so G's tone must have sounded by then.
  EXPECT_LE(tones[0], PresentsAtKeyCall[7]);
  EXPECT_GT(tones[1], PresentsAtKeyCall[7]);
  EXPECT_LE(tones[1], PresentsAtKeyCall[8]);
}

struct ColourCase {
  const char* name;
  uint8_t foreground;
  uint8_t background;
  uint8_t consoleCell;  // attribute under the cursor when the console starts
  // Background in the high four bits and foreground in the low four: yellow 14 on blue 1 gives
  // 0x1E.
  uint8_t shown;
};

void PrintTo(const ColourCase& test, std::ostream* out) { *out << test.name; }

// Foreground and background both zero ask for the console's colours and not for black on black.
// One zero alone is an ordinary black, as in 0 on 7, which gives 0x70. From the console's 0x9E the
// top bit is dropped, leaving 0x1E.
const ColourCase ColourCases[] = {
    {"BothZeroTakeTheConsoleColours", 0, 0, 0x07, 0x07},
    {"BothZeroTakeOtherConsoleColours", 0, 0, 0x1E, 0x1E},
    {"ConsoleBlinkBitIsCleared", 0, 0, 0x9E, 0x1E},
    {"BlackOnLightGrey", 0, 7, 0x1E, 0x70},
    {"YellowOnBlue", 14, 1, 0x07, 0x1E},
    {"LightGreyOnBlackIgnoresTheConsole", 7, 0, 0x1E, 0x07},
};

class FieldColours : public FieldEditorTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(FieldColours, DrawTheFieldInTheirAttribute) {
  const ColourCase& test = GetParam();
  // Splits the attribute into its two halves: 0x9E becomes foreground 14 and background 9, which
  // still includes the blink bit.
  SetScreenAttributes(1, 1, 1, test.consoleCell & 0x0F, test.consoleCell >> 4);
  SetCursorPosition(1, 1);
  // Must follow the two calls above, because the console takes its colours from the cell under the
  // cursor when it starts.
  ResetConsole();
  SetCursorPosition(FieldColumn, FieldRow);
  Script(Typed("AB") + std::vector<KeyCode>{KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.foreground = test.foreground;
  options.background = test.background;
  EXPECT_EQ(RunField("", options).result, "AB");
  for (int column = FieldColumn; column < FieldColumn + 7; ++column) {
    EXPECT_EQ(ScreenAttribute(column, FieldRow), test.shown) << "column " << column;
  }
  // The cell just after the field keeps its own attribute, so the colour does not run over the
  // edge.
  EXPECT_EQ(ScreenAttribute(FieldColumn + 7, FieldRow), 0x07);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldColours, ::testing::ValuesIn(ColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A binding placed ahead of the defaults can recolour the field; Restore keeps the colour.
TEST_F(FieldEditorTest, SetColourRecoloursTheFieldAndRestoreKeepsIt) {
  constexpr KeyCode KeyAltG = 0x2200;
  PushBinding(KeyBinding{EditAction::SetColour, 0x4F, KeyAltG});
  Script(Typed("XY") + std::vector<KeyCode>{KeyAltG, KeyAltX, KeyEnter});
  const FieldRun run = RunField("AB", NameFieldOptions());
  EXPECT_EQ(run.result, "AB");
  // Once bound, Alt+G no longer counts as an unbound key, so it does not beep.
  EXPECT_EQ(ToneCount(), 0);
  for (int column = FieldColumn; column < FieldColumn + 7; ++column) {
    // XY was typed before the colour changed and AB was restored after it, so all seven cells must
    // have been drawn again.
    EXPECT_EQ(ScreenAttribute(column, FieldRow), 0x4F) << "column " << column;
  }
}

// A bound printable key is not typed, and the end-of-field options ignore it.
TEST_F(FieldEditorTest, BoundPrintableKeyTakesItsBinding) {
  // Without this binding, q on the last column would replace G, sound a tone and accept "ABCDEFq".
  // Bound to Accept, it leaves the field with the text untouched and in silence.
  PushBinding(KeyBinding{EditAction::Accept, 0, KeyOfCharacter('q')});
  Script(std::vector<KeyCode>{KeyEnd} + Typed("q"));
  FieldOptions options = NameFieldOptions();
  options.flags = BeepAtEnd | AcceptAtEnd;
  const FieldRun run = RunField("ABCDEFG", options);
  EXPECT_EQ(run.result, "ABCDEFG");
  EXPECT_EQ(run.aborted, 0);
  EXPECT_EQ(ToneCount(), 0);
}

struct PlacementCase {
  const char* name;
  // Zero for column or row means that of the cursor, each on its own; zero for width means up to
  // the end of the row.
  uint8_t optionColumn;
  uint8_t optionRow;
  uint8_t optionWidth;
  int cursorColumn;
  int cursorRow;
  int column;  // where the field is drawn
  int row;
  int width;   // how many letters fill it
};

void PrintTo(const PlacementCase& test, std::ostream* out) { *out << test.name; }

// Columns are counted from 1 to 80, so a width of zero gives 80 - column + 1: 6 from column 75, 10
// from column 71 and 80 from column 1.
const PlacementCase PlacementCases[] = {
    {"AtTheCursor", 0, 0, 7, 20, 4, 20, 4, 7},
    {"ColumnGivenRowFromCursor", 30, 0, 5, 20, 4, 30, 4, 5},
    {"RowGivenColumnFromCursor", 0, 9, 5, 20, 4, 20, 9, 5},
    {"WidthToTheEndOfTheRow", 75, 3, 0, 1, 1, 75, 3, 6},
    {"WidthToTheEndFromTheCursor", 0, 0, 0, 71, 2, 71, 2, 10},
    {"WholeRow", 1, 25, 0, 40, 1, 1, 25, 80},
    {"WidthOne", 80, 1, 1, 1, 1, 80, 1, 1},
};

class FieldPlacement : public FieldEditorTest, public ::testing::WithParamInterface<PlacementCase> {};

// With AcceptAtEnd the field is left by the letter on its last column: exactly width letters.
TEST_P(FieldPlacement, DrawsWhereAndAsWideAsTheOptionsSay) {
  const PlacementCase& test = GetParam();
  // Set before the field runs, because an option of zero is filled in from this position.
  SetCursorPosition(test.cursorColumn, test.cursorRow);
  std::string letters;
  // Repeats the alphabet so that the row of 80 can be filled as well.
  for (int index = 0; index < test.width; ++index) letters += static_cast<char>('A' + index % 26);
  Script(Typed(letters));
  FieldOptions options = NameFieldOptions();
  options.column = test.optionColumn;
  options.row = test.optionRow;
  options.width = test.optionWidth;
  options.flags = AcceptAtEnd;
  const FieldRun run = RunField("", options);
  EXPECT_EQ(run.result, letters);
  // Together with the result this fixes the width: a narrower field would be left with letters
  // still queued, and a wider one would not be accepted by the last letter.
  EXPECT_EQ(ScriptRemaining(), 0);
  EXPECT_EQ(ScreenText(test.column, test.row, test.width), letters);
}

INSTANTIATE_TEST_SUITE_P(Table, FieldPlacement, ::testing::ValuesIn(PlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The end holds width + 1 in 8 bits, so a field is at most 254 wide.
TEST_F(FieldEditorTest, Width255IsCappedTo254) {
  // The 254th letter must be the one that accepts. With a width of 255 the end of a full field
  // would be 256, which becomes 0 in 8 bits.
  std::string letters(MaximumFieldWidth, 'w');
  Script(Typed(letters));
  FieldOptions options = NameFieldOptions();
  options.column = 1;
  options.row = 1;
  options.width = 255;
  options.flags = AcceptAtEnd;
  EXPECT_EQ(RunField("", options).result, letters);
  EXPECT_EQ(ScriptRemaining(), 0);
}

struct FinishCase {
  const char* name;
  uint16_t flags;
  std::string typed;
  std::string result;
  // The defaults let most rows stop after the result; only the rows that run to the end of the row
  // give both widths.
  uint8_t optionWidth = 7;
  int width = 7;  // the field's width on the screen
};

void PrintTo(const FinishCase& test, std::ostream* out) { *out << test.name; }

// Blanks are removed before the text is justified: "4 2" becomes "42" and then "0000042", while
// the other order would leave only six characters. ZeroFill has an effect only with JustifyRight,
// and JustifyLeft overrules JustifyRight. In the wide rows 69 zeros and "42" make up the 71
// columns from 10 to 80.
const FinishCase FinishCases[] = {
    {"JustifyRight", JustifyRight, "42", "     42"},
    {"JustifyRightZeroFill", JustifyRight | ZeroFill, "42", "0000042"},
    {"JustifyLeftWins", JustifyLeft | JustifyRight, "42", "42"},
    {"JustifyLeftZeroFill", JustifyLeft | ZeroFill, "42", "42"},
    {"ZeroFillAlone", ZeroFill, "42", "42"},
    {"CleanUpBeforeJustify", RemoveBlanks | JustifyRight | ZeroFill, "4 2", "0000042"},
    {"TrimAndUpperCase", TrimLeading | UpperCase, " ab", "AB"},
    {"TrimTrailingOfTypedBlanks", TrimTrailing | BeepAtEnd, "ab  ", "ab"},
    {"CompressTypedBlanks", CompressBlanks, "a   b", "a b"},
    // Width 0 runs from column 10 to the end of the row: 71 wide.
    {"JustifyRightToTheEndOfTheRow", JustifyRight | ZeroFill, "42", std::string(69, '0') + "42", 0, 71},
    {"JustifyLeftToTheEndOfTheRow", JustifyLeft | JustifyRight, "42", "42", 0, 71},
};

class FieldFinish : public FieldEditorTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FieldFinish, CleansAndJustifiesTheAcceptedText) {
  const FinishCase& test = GetParam();
  Script(Typed(test.typed) + std::vector<KeyCode>{KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.flags = test.flags;
  options.width = test.optionWidth;
  const FieldRun run = RunField("", options);
  EXPECT_EQ(run.result, test.result);
  EXPECT_EQ(run.aborted, 0);
  // The finished text must be on the screen too, not just in the result, so the field is compared
  // over its real width with blanks after the text.
  EXPECT_EQ(ScreenText(FieldColumn, FieldRow, test.width),
            (test.result + std::string(test.width, ' ')).substr(0, test.width));
}

INSTANTIATE_TEST_SUITE_P(Table, FieldFinish, ::testing::ValuesIn(FinishCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldEditorTest, AbortedFieldIsNotCleanedUp) {
  Script(Typed("x") + std::vector<KeyCode>{KeyEsc});
  FieldOptions options = NameFieldOptions();
  // Had these flags been applied, " ab" would have come back as "00000AB", so a single one that
  // took effect after Esc would show.
  options.flags = TrimLeading | UpperCase | JustifyRight | ZeroFill;
  const FieldRun run = RunField(" ab", options);
  EXPECT_EQ(run.result, " ab");
  EXPECT_EQ(run.aborted, 1);
  EXPECT_EQ(ScreenText(FieldColumn, FieldRow, 7), " ab    ");
}

// A Ctrl-Break while the field waits ends the program as the console does.
void EditWithBreak() {
  ScriptText("AB");
  // Follows two typed letters, so the break arrives in the middle of an edit. No key that leaves
  // the field is queued after it.
  ScriptBreak();
  RunField("", NameFieldOptions());
}

TEST_F(FieldEditorTest, CtrlBreakEndsTheProgram) {
  // EditWithBreak is a separate function because RunUntilExit takes the code to run and returns
  // the exit code it ended with, here 255.
  EXPECT_EQ(RunUntilExit(EditWithBreak), 255);
}

}  // namespace
