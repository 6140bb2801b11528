/*
 * Edits an entry's name in its grid cell, then asks for its operand kinds on the status line. An
 * aborted edit leaves the entry and the modified flag untouched and skips the questions. Either
 * way the cursor ends hidden and the idle status returns.
 */
#include "editor/rename_entry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "editor/operand_prompt.h"
#include "field/field_editor.h"
#include "field/text_cleanup.h"
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/screen.h"
#include "platform/text/text.h"
#include "table/table_store.h"

namespace {

constexpr std::string_view NameStatusText = "Enter new name. <cr> accept, <esc> abort";
constexpr std::string_view FirstOperandKindText = "First parm: ";
constexpr std::string_view SecondOperandKindText = "Second parm: ";
constexpr std::string_view OperandKindKeysText =
    "esc, ins, del-No parm, Byte, Dwrd, Word, bIg, Set, Rel, rel+, rel-";
// The second prompt has 13 characters and the key list 66, exactly 79, so neither can grow.
static_assert(SecondOperandKindText.size() + OperandKindKeysText.size() <= 79,
              "a status text reaching column 80 of the last row would scroll the screen");

constexpr int NameLength = sizeof MnemonicEntry{}.name;

// At the cursor, one name wide, light grey on black, a tone on the last column.
constexpr FieldOptions NameFieldOptions = {
    0, 0, NameLength, 7, 0, UnderlineCursor, LowerHalfCursor, nullptr, BeepAtEnd};

void AskOperandKinds(const TableGrid& grid, int16_t index, MnemonicEntry& entry) {
  ShowStatus(FirstOperandKindText, OperandKindKeysText);
  if (AskOperandKind(entry.operands, true)) {
    ShowStatus(SecondOperandKindText, OperandKindKeysText);
    // Shows the first kind in the cell while the second is asked for.
    DrawCell(grid, index);
    AskOperandKind(entry.operands, false);
  }
  DrawCell(grid, index);
}

}  // namespace

void RenameEntry(TableGrid& grid, int16_t currentIndex) {
  MnemonicEntry& entry = grid.table[currentIndex];
  ShowStatus(NameStatusText);
  MoveCursor(CellColumn(currentIndex), CellRow(grid, currentIndex));
  SetCursorHidden(false);
  Text name;
  // Starts as aborted, so the name is taken only if EditField clears it.
  uint16_t aborted = 1;
  EditField(Text(std::string_view(entry.name, NameLength)), name, NameFieldOptions, aborted);
  SetCursorHidden(true);
  if (aborted == 0) {
    // The name has a fixed width and no terminator; blanks go in first so that a shorter name
    // leaves no old letters behind.
    std::memset(entry.name, ' ', NameLength);
    std::memcpy(entry.name, name.chars, std::min<int>(name.length, NameLength));
    // Set before the questions, so it covers changed operands too.
    Store.tablesModified = true;
    DrawCell(grid, currentIndex);
    AskOperandKinds(grid, currentIndex, entry);
  }
  ShowStatus(IdleStatusText);
}
