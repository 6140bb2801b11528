/*
 * Shows one table as a grid and runs one-key commands on its current entry until Esc. EditTable
 * sets up the TableEditor state, and the loop looks each key up in Commands, whose functions
 * change that state or the table. The cursor is hidden meanwhile and shown again on return.
 */
#include "editor/table_editor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/rename_entry.h"
#include "editor/table_grid.h"
#include "editor/table_movement.h"
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/screen.h"
#include "platform/text/text.h"
#include "table/table_store.h"

namespace {

constexpr uint8_t Enter = KeyCharacter(KeyEnter);
constexpr uint8_t Esc = KeyCharacter(KeyEsc);

// The table's prefix and the entry's number, then a blank; no operands.
void ClearEntry(TableEditor& editor) {
  editor.grid.table[editor.currentIndex] = DefaultEntry(editor.tableKind, editor.currentIndex);
  DrawCell(editor.grid, editor.currentIndex);
  Store.tablesModified = true;
}

void Rename(TableEditor& editor) { RenameEntry(editor.grid, editor.currentIndex); }

// An extended key: its scan code is the next key read.
void MoveByNextScanCode(TableEditor& editor) { MoveByScanCode(editor, ReadKey()); }

struct Command {
  uint8_t character;
  void (*run)(TableEditor& editor);
};

constexpr Command Commands[] = {
    {ExtendedKeyLead, MoveByNextScanCode}, {'c', ClearEntry}, {'C', ClearEntry},
    {Enter, Rename},     {'e', Rename},     {'E', Rename},
};

// A key without a row does nothing.
void RunCommand(TableEditor& editor, uint8_t character) {
  for (const Command& command : Commands) {
    if (command.character == character) {
      command.run(editor);
      return;
    }
  }
}

void RunCommandLoop(TableEditor& editor) {
  for (;;) {
    HighlightCell(editor.grid, editor.currentIndex);
    const uint8_t character = ReadKey();
    // Done before the command runs, since a move changes currentIndex and the old cell would stay
    // highlighted.
    UnhighlightCell(editor.grid, editor.currentIndex);
    if (character == Esc) return;
    RunCommand(editor, character);
  }
}

}  // namespace

void EditTable(uint8_t menuChoice) {
  SetCursorHidden(true);
  // Any other menu choice opens no grid and only passes through the cursor calls.
  if (IsTableKind(menuChoice)) {
    TableEditor editor{.grid = {}, .tableKind = TableKind(menuChoice), .currentIndex = 0};
    DrawGridScreen(editor.grid, editor.tableKind);
    // Taken after DrawGridScreen has been given the grid, so that editing starts at the top entry
    // of the drawn screen.
    editor.currentIndex = editor.grid.topIndex;
    RunCommandLoop(editor);
  }
  SetCursorHidden(false);
}
