#pragma once
// The movement keys of the table editor, by scan code.
#include <cstdint>

#include "editor/table_editor.h"

// Moves the current entry for Home, Up, Left, Right, End and Down when the move stays in
// the table, redrawing the page when the entry leaves it; any other scan code does nothing.
void MoveByScanCode(TableEditor& editor, uint8_t scan);
