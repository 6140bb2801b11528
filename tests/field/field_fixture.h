#pragma once
// Running EditField against the test backend with a scripted keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/field_editor.h"
#include "field/key_bindings.h"
#include "field/text_cleanup.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/screen.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_backend.h"
#include "tests/support/typed_keys.h"

// The rename command's field: at the cursor, 7 wide, light grey on black, BeepAtEnd.
inline FieldOptions NameFieldOptions() {
  return FieldOptions{0, 0, 7, 7, 0, UnderlineCursor, LowerHalfCursor, nullptr, BeepAtEnd};
}

struct FieldRun {
  std::string result;
  uint16_t aborted;
};

inline FieldRun RunField(const std::string& initial, FieldOptions options) {
  Text result("result not written");
  uint16_t aborted = 77;
  EditField(Text(initial), result, options, aborted);
  return FieldRun{result.String(), aborted};
}

class FieldEditorTest : public ::testing::Test {
 protected:
  static constexpr int FieldColumn = 10;
  static constexpr int FieldRow = 5;

  void SetUp() override {
    ResetProgramState();
    BuildBindingList();
    // Marks around the field show a write outside it.
    const std::string marks(ScreenColumns, '*');
    WriteScreen(1, FieldRow, marks.data(), ScreenColumns, 7, 0, CharsOnly);
    SetCursorPosition(FieldColumn, FieldRow);
  }

  static void Script(const KeyList& keys) { ScriptKeyList(keys); }
};
