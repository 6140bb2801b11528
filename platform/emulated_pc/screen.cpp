/*
 * Holds the emulated screen in memory: a grid of characters with attributes, the cursor, and a
 * generation count. Callers use columns and rows from 1, which ClipRun turns into a 0-based run of
 * cells that CellAt finds again. Each change made through these functions advances the count, so
 * whoever shows the screen can compare ScreenGeneration with the number it last saw. Nothing here
 * draws; readers look at CurrentScreen.
 */
#include "platform/emulated_pc/screen.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int ScreenCells = ScreenColumns * ScreenRows;

bool OnScreen(int column, int row) {
  return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
}

// The cells a run starting at (column, row) touches, as 0-based indexes: it goes on from row
// to row and stops at the screen's last cell.
struct CellRun {
  int first;
  int count;
};

// A start off the screen drops the whole run, while a run that is too long is cut: on 80 by 25
// cells, five from column 79 of row 25 give first 1998 and count 2.
CellRun ClipRun(int column, int row, int count) {
  if (count <= 0 || !OnScreen(column, row)) return CellRun{0, 0};
  const int first = (row - 1) * ScreenColumns + (column - 1);
  return CellRun{first, std::min(count, ScreenCells - first)};
}

// Foreground 7 on background 1 gives 0x17. Only the low four bits of each colour survive, the
// background's through the cast to a byte.
uint8_t Attribute(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>(background * 16 + (foreground & 0x0F));
}

int ClampLine(int line) { return std::clamp(line, 0, CellLastScanLine); }

struct CursorShape {
  int firstLine;
  int lastLine;
};

// Shapes of kinds 0-5 on a cell whose last scan line is L = CellLastScanLine.
constexpr int L = CellLastScanLine;
// Indexed by the cursor kind, so the order of the rows must follow the kind numbers.
constexpr CursorShape CursorShapes[] = {
    {L - 1, L},          // UnderlineCursor
    {0, 1},              // TopLineCursor
    {0, L},              // BlockCursor
    {L / 2 + 1, L},      // LowerHalfCursor
    {0, L / 2},          // UpperHalfCursor
    {L / 2, L / 2 + 1},  // MiddleCursor
};

constexpr ScreenState PowerOnScreen() {
  ScreenState state{};
  for (auto& row : state.cells) {
    for (ScreenCell& cell : row) cell = ScreenCell{' ', 0x07};
  }
  state.cursorColumn = 1;
  state.cursorRow = 1;
  state.cursorFirstLine = CursorShapes[UnderlineCursor].firstLine;
  state.cursorLastLine = CursorShapes[UnderlineCursor].lastLine;
  state.cursorVisible = true;
  return state;
}

// The screen, in its power-on state from the start, before any reset, and the count of its
// changes, which a reset advances too: whoever drew it before must draw it again.
struct ScreenRecord {
  ScreenState state;
  uint64_t generation;
};
// constinit has the compiler build the value, so code that runs during static initialization
// already finds a complete screen.
constinit ScreenRecord screen = {PowerOnScreen(), 0};

// Does no range check and relies on indexes from ClipRun. With 80 columns, index 163 is
// cells[2][3], which callers know as column 4 of row 3.
ScreenCell& CellAt(int index) { return screen.state.cells[index / ScreenColumns][index % ScreenColumns]; }

}  // namespace

// The source needs one byte for each cell left after clipping. With AttributesOnly those bytes are
// the attributes and both colours are ignored; with CharsOnly the cells keep the attributes they
// had.
void WriteScreen(int column, int row, const void* source, int count, uint8_t foreground,
                 uint8_t background, WriteMode mode) {
  const CellRun run = ClipRun(column, row, count);
  // Returns before the count advances, so a write that touches no cell causes no redraw.
  if (run.count == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(source);
  const uint8_t attribute = Attribute(foreground, background);
  for (int index = 0; index < run.count; ++index) {
    ScreenCell& cell = CellAt(run.first + index);
    switch (mode) {
      case CharsOnly:
        cell.character = bytes[index];
        break;
      case CharsWithAttribute:
        cell.character = bytes[index];
        cell.attribute = attribute;
        break;
      case AttributesOnly:
        cell.attribute = bytes[index];
        break;
    }
  }
  ++screen.generation;
}

void SetScreenAttributes(int column, int row, int count, uint8_t foreground, uint8_t background) {
  const CellRun run = ClipRun(column, row, count);
  if (run.count == 0) return;
  const uint8_t attribute = Attribute(foreground, background);
  for (int index = 0; index < run.count; ++index) CellAt(run.first + index).attribute = attribute;
  ++screen.generation;
}

void ReadCursor(int& column, int& row, int& firstLine, int& lastLine) {
  column = screen.state.cursorColumn;
  row = screen.state.cursorRow;
  firstLine = screen.state.cursorFirstLine;
  lastLine = screen.state.cursorLastLine;
}

bool CursorVisible() { return screen.state.cursorVisible; }

void SetCursorPosition(int column, int row) {
  // The cursor therefore stays on the screen, and ResetConsole can index the cells with it.
  if (!OnScreen(column, row)) return;
  screen.state.cursorColumn = column;
  screen.state.cursorRow = row;
  ++screen.generation;
}

void SetCursorLines(int firstLine, int lastLine) {
  screen.state.cursorFirstLine = ClampLine(firstLine);
  screen.state.cursorLastLine = std::max(ClampLine(lastLine), screen.state.cursorFirstLine);
  ++screen.generation;
}

void SetCursorHidden(bool hidden) {
  screen.state.cursorVisible = !hidden;
  ++screen.generation;
}

void SetCursorKind(uint8_t kind) {
  // A shape leaves visibility alone, so a hidden cursor stays hidden until VisibleCursor or
  // SetCursorHidden. Kinds that match neither branch change nothing.
  if (kind < std::size(CursorShapes)) {
    SetCursorLines(CursorShapes[kind].firstLine, CursorShapes[kind].lastLine);
  } else if (kind == HiddenCursor || kind == VisibleCursor) {
    SetCursorHidden(kind == HiddenCursor);
  }
}

// A reference to the live state: later writes show through it, so a caller that wants to compare
// needs its own copy.
const ScreenState& CurrentScreen() { return screen.state; }

uint64_t ScreenGeneration() { return screen.generation; }

void ResetScreen() {
  screen.state = PowerOnScreen();
  ++screen.generation;
}

void ScrollScreenUp(uint8_t attribute) {
  // The ranges overlap, which std::copy allows here because the destination starts before the
  // source. The cursor does not move with the text.
  std::copy(&screen.state.cells[1][0], &screen.state.cells[0][0] + ScreenCells, &screen.state.cells[0][0]);
  std::fill(std::begin(screen.state.cells[ScreenRows - 1]), std::end(screen.state.cells[ScreenRows - 1]),
            ScreenCell{' ', attribute});
  ++screen.generation;
}
