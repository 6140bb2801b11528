#include "editor/table_editor.h"

#include "platform/screen.h"

void EditTable(uint8_t) { SetCursorHidden(false); }
