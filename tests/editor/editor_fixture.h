#pragma once
// The table editor against the test backend, over a store whose every entry has a name
// that tells its table and index.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/table_editor.h"
#include "editor/table_grid.h"
#include "field/key_bindings.h"
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/screen.h"
#include "table/table_store.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_backend.h"
#include "tests/support/typed_keys.h"

constexpr int BandColumns[4] = {5, 24, 43, 62};
constexpr int BandWidth = 18;
constexpr uint8_t HighlightAttribute = 0x70;
constexpr uint8_t PlainAttribute = 0x07;

// "k1.1F  ": the table, a point, the entry's index in hex, blanks to 7 characters.
inline std::string FixtureName(TableKind tableKind, int index) {
  char name[16];
  std::snprintf(name, sizeof name, "k%d.%02X  ", tableKind.number, index);
  return name;
}

inline std::string EntryName(const MnemonicEntry& entry) {
  return std::string(entry.name, sizeof entry.name);
}

inline void SetEntryName(MnemonicEntry& entry, const std::string& name) {
  std::memcpy(entry.name, name.data(), sizeof entry.name);
}

inline std::string Repeat(uint8_t byte, int count) {
  return std::string(count, static_cast<char>(byte));
}

inline KeyList Times(int count, KeyCode key) { return KeyList(count, key); }

// The bands recoloured as the highlight, as (column, row).
inline std::vector<std::pair<int, int>> HighlightedBands() {
  std::vector<std::pair<int, int>> bands;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column : BandColumns) {
      bool lit = true;
      for (int offset = 0; offset < BandWidth; ++offset) {
        lit = lit && ScreenAttribute(column + offset, row) == HighlightAttribute;
      }
      if (lit) bands.emplace_back(column, row);
    }
  }
  return bands;
}

// The 7 name columns of the band at (column, row).
inline std::string NameInBand(std::pair<int, int> band) {
  return ScreenText(band.first + 1, band.second, 7);
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  // The program's state as at start, with the fixture's tables: also between two runs of
  // one test.
  static void Start() {
    ResetProgramState();
    BuildOperandLabels();
    BuildBindingList();
    for (const TableKind tableKind : TableKinds) {
      MnemonicEntry* table = FirstEntryOf(tableKind);
      for (int index = 0; index < LayoutOf(tableKind).entryCount; ++index) {
        SetEntryName(table[index], FixtureName(tableKind, index));
        table[index].operands = 0;
      }
    }
    Store.tablesModified = false;
  }

  // The console's colours become the attribute, as if found under the cursor at start.
  static void UseConsoleAttribute(uint8_t attribute) {
    SetCursorPosition(1, 1);
    SetScreenAttributes(1, 1, 1, attribute & 0x0F, attribute >> 4);
    ResetConsole();
  }

  static void Script(const KeyList& keys) { ScriptKeyList(keys); }

  // Runs the editor over the keys; true when it was still waiting for a key at their end,
  // which leaves the screen as the user sees it while the editor waits.
  static bool RunEditor(uint8_t tableKind, const KeyList& keys) {
    Script(keys);
    try {
      EditTable(tableKind);
    } catch (const TestScriptExhausted&) {
      return true;
    }
    return false;
  }

  // Runs body, which waits for keys; true when it was still waiting at the script's end.
  template <typename Body>
  static bool RunWaiting(const KeyList& keys, Body body) {
    Script(keys);
    try {
      body();
    } catch (const TestScriptExhausted&) {
      return true;
    }
    return false;
  }
};
