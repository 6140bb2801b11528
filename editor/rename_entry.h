#pragma once
// The rename command: a new name, then the two operand kinds.
#include <cstdint>

#include "editor/table_grid.h"

void RenameEntry(TableGrid& grid, int16_t currentIndex);
