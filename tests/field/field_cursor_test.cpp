// The cursor while a field is edited (position, kind per mode) and after it is left.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/field/field_fixture.h"

namespace {

// Records the screen's cursor through the field's key hook while scripted keys are edited, and
// reads it again after the field is left. The hook appends to one global list, so a test clears
// the list before it runs a field and compares it afterwards, entry by entry. The first table
// pairs cursor kinds for overwrite and insert mode with the lines and visibility expected in each.
// The second checks that position, shape and visibility return to what they were on entry, whether
// the field was accepted or aborted.
struct CursorSeen {
  int column;
  int row;
  int firstLine;
  int lastLine;
  bool visible;
  bool operator==(const CursorSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CursorSeen& seen) {
  return out << "(" << seen.column << "," << seen.row << " lines " << seen.firstLine << "-"
             << seen.lastLine << (seen.visible ? " visible)" : " hidden)");
}

// Global because the hook is a plain function and has no other way to hand its findings to the
// test.
std::vector<CursorSeen> SeenAtKeyCalls;

// Looks at the cursor each time a key is about to be read.
void WatchCursor(HookRecord& record) {
  // Only calls with the lowest flag bit set are kept, so that one entry stands for one key.
  if ((record.flags & 1) == 0) return;
  const ScreenState& screen = CurrentScreen();
  SeenAtKeyCalls.push_back(CursorSeen{screen.cursorColumn, screen.cursorRow, screen.cursorFirstLine,
                                      screen.cursorLastLine, screen.cursorVisible});
}

struct KindCase {
  const char* name;
  uint8_t overwriteKind;
  uint8_t insertKind;
  bool visibleBefore;
  int overwriteLines[2];  // as seen in overwrite mode, then in insert mode
  bool overwriteVisible;
  int insertLines[2];
  bool insertVisible;
};

void PrintTo(const KindCase& test, std::ostream* out) { *out << test.name; }

// The cursor starts with lines 3-9 so that a kind which keeps the shape shows.
const KindCase KindCases[] = {
    {"UnderlineAndLowerHalf", UnderlineCursor, LowerHalfCursor, true, {14, 15}, true, {8, 15}, true},
    {"BlockAndMiddle", BlockCursor, MiddleCursor, true, {0, 15}, true, {7, 8}, true},
    {"TopLineAndUpperHalf", TopLineCursor, UpperHalfCursor, true, {0, 1}, true, {0, 7}, true},
    {"ShapesNeverShowAHiddenCursor", UnderlineCursor, BlockCursor, false, {14, 15}, false, {0, 15}, false},
    {"HiddenAndVisibleKeepTheShape", HiddenCursor, VisibleCursor, true, {3, 9}, false, {3, 9}, true},
    {"VisibleShowsAHiddenCursor", VisibleCursor, 8, false, {3, 9}, true, {3, 9}, true},
    {"KindsFrom8ChangeNothing", 8, 255, true, {3, 9}, true, {3, 9}, true},
    {"KindsFrom8KeepItHidden", 9, 200, false, {3, 9}, false, {3, 9}, false},
};

// The fixture is shared with tests that take no parameter, so the table's type is added through
// WithParamInterface.
class CursorKinds : public FieldEditorTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CursorKinds, FollowTheModeInEveryCycle) {
  const KindCase& test = GetParam();
  SetCursorLines(3, 9);
  // Set before the field is entered, since the kinds build on the visibility they find.
  SetCursorHidden(!test.visibleBefore);
  SeenAtKeyCalls.clear();
  // Keys read in overwrite, overwrite, insert, insert, overwrite mode.
  Script(Typed("A") + std::vector<KeyCode>{KeyInsert} + Typed("B") + std::vector<KeyCode>{KeyInsert, KeyEnter});
  FieldOptions options = NameFieldOptions();
  options.overwriteCursor = test.overwriteKind;
  options.insertCursor = test.insertKind;
  options.keyHook = WatchCursor;
  EXPECT_EQ(RunField("", options).result, "AB");

  // Column 0 is only a placeholder; the loop fills in the column for each key.
  const CursorSeen overwrite{0, FieldRow, test.overwriteLines[0], test.overwriteLines[1], test.overwriteVisible};
  const CursorSeen insert{0, FieldRow, test.insertLines[0], test.insertLines[1], test.insertVisible};
  const CursorSeen modes[] = {overwrite, overwrite, insert, insert, overwrite};
  // Offsets from the field's first column. A letter moves the cursor by one and Insert does not
  // move it: A is read at 0, Insert and B at 1, the second Insert and Enter at 2.
  const int columns[] = {0, 1, 1, 2, 2};
  // Stops the test here if the count is not five, because the loop below indexes the recorded
  // list.
  ASSERT_EQ(SeenAtKeyCalls.size(), std::size(modes));
  for (std::size_t index = 0; index < std::size(modes); ++index) {
    CursorSeen expected = modes[index];
    expected.column = FieldColumn + columns[index];
    EXPECT_EQ(SeenAtKeyCalls[index], expected) << "key " << index;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CursorKinds, ::testing::ValuesIn(KindCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RestoreCase {
  const char* name;
  bool visible;
  KeyCode leavingKey;
  // 1 when the field was left by Esc, 0 when its text was accepted.
  uint16_t aborted;
};

void PrintTo(const RestoreCase& test, std::ostream* out) { *out << test.name; }

const RestoreCase RestoreCases[] = {
    {"VisibleAfterAccept", true, KeyEnter, 0},
    {"VisibleAfterAbort", true, KeyEsc, 1},
    {"HiddenAfterAccept", false, KeyKeypadEnter, 0},
    {"HiddenAfterAbort", false, KeyEsc, 1},
};

class CursorRestored : public FieldEditorTest, public ::testing::WithParamInterface<RestoreCase> {};

// The field is placed at column 5, row 20, away from the cursor's 33, 12, so a cursor left behind
// in the field would show.
TEST_P(CursorRestored, AsItWasOnEntry) {
  const RestoreCase& test = GetParam();
  SetCursorPosition(33, 12);
  SetCursorLines(3, 9);
  SetCursorHidden(!test.visible);
  // Insert mode on the way out, so that the field's own cursor kind is the last one set.
  Script(Typed("AB") + std::vector<KeyCode>{KeyInsert, test.leavingKey});
  FieldOptions options = NameFieldOptions();
  options.column = 5;
  options.row = 20;
  // This kind shows a hidden cursor, so the rows that start hidden pass only if leaving the field
  // hides it again.
  options.insertCursor = VisibleCursor;
  const FieldRun run = RunField("", options);
  EXPECT_EQ(run.aborted, test.aborted);
  // The abort brings back the initial text, which is empty here, so the typed AB must be gone from
  // the screen.
  EXPECT_EQ(ScreenText(5, 20, 7), test.aborted ? "       " : "AB     ");
  int column = 0, row = 0, firstLine = 0, lastLine = 0;
  ReadCursor(column, row, firstLine, lastLine);
  EXPECT_EQ(column, 33);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(firstLine, 3);
  EXPECT_EQ(lastLine, 9);
  EXPECT_EQ(CursorVisible(), test.visible);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorRestored, ::testing::ValuesIn(RestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
