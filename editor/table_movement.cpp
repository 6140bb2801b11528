#include "editor/table_movement.h"

#include "editor/grid_frame.h"
#include "editor/table_grid.h"
#include "platform/emulated_pc/key_codes.h"

namespace {

// Where a move starts from: the current entry, or an end of the table.
enum class MoveBase : uint8_t { Current, First, Last };

struct Movement {
  uint8_t scan;
  MoveBase base;
  int delta;
};

constexpr Movement Movements[] = {
    {KeyScan(KeyHome), MoveBase::First, 0},
    {KeyScan(KeyUp), MoveBase::Current, -EntriesPerRow},
    {KeyScan(KeyLeft), MoveBase::Current, -1},
    {KeyScan(KeyRight), MoveBase::Current, 1},
    {KeyScan(KeyEnd), MoveBase::Last, 0},
    {KeyScan(KeyDown), MoveBase::Current, EntriesPerRow},
};

int32_t BaseIndex(const TableEditor& editor, MoveBase base) {
  switch (base) {
    case MoveBase::First:
      return 0;
    case MoveBase::Last:
      return editor.grid.lastIndex;
    case MoveBase::Current:
      break;
  }
  return editor.currentIndex;
}

}  // namespace

void MoveByScanCode(TableEditor& editor, uint8_t scan) {
  for (const Movement& movement : Movements) {
    if (movement.scan != scan) continue;
    // 32-bit arithmetic: a move never wraps, and one past either end is refused.
    const int32_t target = BaseIndex(editor, movement.base) + movement.delta;
    if (target < 0 || target > int32_t{editor.grid.lastIndex}) return;
    editor.currentIndex = static_cast<int16_t>(target);
    const int32_t top = editor.grid.topIndex;
    if (target < top || target >= top + PageSize) DrawPage(editor.grid, editor.currentIndex);
    return;
  }
}
