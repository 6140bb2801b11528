#pragma once
// The full-screen editor of one table.
#include <cstdint>

#include "editor/table_grid.h"

struct TableEditor {
  TableGrid grid;
  TableKind tableKind;
  int16_t currentIndex;
};

// For the menu's byte 1 to 4 runs the editor of that table until Esc; for any other value
// returns at once. The cursor is visible afterwards.
void EditTable(uint8_t menuChoice);
