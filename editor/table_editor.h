#pragma once
// The full-screen editor of one table.
#include <cstdint>

#include "editor/table_grid.h"

struct TableEditor {
  TableGrid grid;
  TableKind tableKind;
  int16_t currentIndex;
};

// For table kinds 1 to 4 runs the editor until Esc; for any other value returns at once.
// The cursor is visible afterwards.
void EditTable(uint8_t tableKind);
