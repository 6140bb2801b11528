#include "editor/table_editor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/rename_entry.h"
#include "editor/table_grid.h"
#include "editor/table_movement.h"
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/screen.h"
#include "platform/emulated_pc/text.h"
#include "table/table_store.h"

namespace {

constexpr uint8_t ExtendedKey = 0;
constexpr uint8_t Enter = 13;
constexpr uint8_t Esc = 27;

// The name of the kind's prefix and the entry's number, then a blank; no operands.
void ClearEntry(TableEditor& editor) {
  editor.grid.table[editor.currentIndex] = DefaultEntry(editor.kind, editor.currentIndex);
  DrawCell(editor.grid, editor.currentIndex);
  Store.tablesModified = true;
}

void Rename(TableEditor& editor) { RenameEntry(editor.grid, editor.currentIndex); }

void Move(TableEditor& editor) { MoveByScanCode(editor, ReadKey()); }

struct Command {
  uint8_t character;
  void (*run)(TableEditor& editor);
};

constexpr Command Commands[] = {
    {ExtendedKey, Move}, {'c', ClearEntry}, {'C', ClearEntry},
    {Enter, Rename},     {'e', Rename},     {'E', Rename},
};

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
    UnhighlightCell(editor.grid, editor.currentIndex);
    if (character == Esc) return;
    RunCommand(editor, character);
  }
}

}  // namespace

void EditTable(uint8_t kind) {
  SetCursorHidden(true);
  if (IsTableKind(kind)) {
    TableEditor editor{};
    editor.kind = kind;
    DrawGridScreen(editor.grid, kind);
    editor.currentIndex = editor.grid.topIndex;
    RunCommandLoop(editor);
  }
  SetCursorHidden(false);
}
