#include "bench/screen_cost.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

using e2e::ShownCell;

bool IsBlank(const ShownCell& cell) { return cell.text.empty() || cell.text == " "; }

// A blank shows its background (and an underline) only.
bool LooksSame(const ShownCell& a, const ShownCell& b) {
  if (a.background != b.background || a.underline != b.underline) return false;
  if (IsBlank(a) || IsBlank(b)) return IsBlank(a) && IsBlank(b);
  return a.text == b.text && a.foreground == b.foreground && a.bold == b.bold && a.blink == b.blink;
}

int Digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// CSI with one count parameter, the count left out when it is 1.
int CountedCsi(int count) { return 3 + (count == 1 ? 0 : Digits(count)); }

int CursorMoveBytes(int fromColumn, int fromRow, int toColumn, int toRow) {
  if (fromColumn == toColumn && fromRow == toRow) return 0;
  // CUP, each parameter left out when it is 1.
  const int absolute = 3 + (toRow == 1 ? 0 : Digits(toRow)) + (toColumn == 1 ? 0 : 1 + Digits(toColumn));
  int vertical = 0;
  if (toRow > fromRow) {
    const int rows = toRow - fromRow;
    vertical = std::min({rows /* LF */, CountedCsi(rows) /* CUD */, 3 + Digits(toRow) /* VPA */});
  } else if (toRow < fromRow) {
    const int rows = fromRow - toRow;
    vertical = std::min({2 * rows /* RI */, CountedCsi(rows) /* CUU */, 3 + Digits(toRow) /* VPA */});
  }
  int horizontal = 0;
  if (toColumn == 1 && fromColumn != 1) {
    horizontal = 1;  // CR
  } else if (toColumn < fromColumn) {
    const int columns = fromColumn - toColumn;
    horizontal = std::min({columns /* BS */, CountedCsi(columns) /* CUB */, 3 + Digits(toColumn) /* CHA */});
  } else if (toColumn > fromColumn) {
    const int columns = toColumn - fromColumn;
    horizontal = std::min({CountedCsi(columns) /* CUF */, 3 + Digits(toColumn) /* CHA */,
                           1 + CountedCsi(toColumn - 1) /* CR CUF */});
  }
  return std::min(absolute, vertical + horizontal);
}

// What a cell needs of the pen; a blank leaves foreground, bold and blink free.
struct Need {
  std::optional<int> foreground;  // as shown
  int background;                 // as shown
  std::optional<bool> bold;
  std::optional<bool> blink;
  bool underline;
};

Need NeedOf(const ShownCell& cell) {
  Need need{std::nullopt, cell.background, std::nullopt, std::nullopt, cell.underline};
  if (!IsBlank(cell)) {
    need.foreground = cell.foreground;
    need.bold = cell.bold;
    need.blink = cell.blink;
  }
  return need;
}

int ForegroundParameter(int) { return 2; }                          // 3x, 9x
int BackgroundParameter(int colour) { return colour < 8 ? 2 : 3; }  // 4x, 10x
int FlagParameter(bool on) { return on ? 1 : 2; }                   // 1/22, 5/25, 4/24, 7/27

struct Change {
  int bytes;
  Pen pen;
};

// One SGR sequence from pen (or, with reset, from the default pen after an empty first
// parameter) to a pen meeting the need, with reverse video off or on.
Change SgrChange(const Pen& from, const Need& need, bool reverse, bool reset) {
  const Pen start = reset ? Pen{} : from;
  Pen to = start;
  to.reverse = reverse;
  // With reverse video the set colours are shown swapped.
  std::optional<int> setForeground = reverse ? std::optional<int>(need.background) : need.foreground;
  std::optional<int> setBackground = reverse ? need.foreground : std::optional<int>(need.background);
  if (setForeground) to.foreground = *setForeground;
  if (setBackground) to.background = *setBackground;
  if (need.bold) to.bold = *need.bold;
  if (need.blink) to.blink = *need.blink;
  to.underline = need.underline;

  int parameters = 0, characters = 0;
  auto add = [&](bool changed, int length) {
    if (changed) ++parameters, characters += length;
  };
  add(to.foreground != start.foreground, ForegroundParameter(to.foreground));
  add(to.background != start.background, BackgroundParameter(to.background));
  add(to.bold != start.bold, FlagParameter(to.bold));
  add(to.blink != start.blink, FlagParameter(to.blink));
  add(to.underline != start.underline, FlagParameter(to.underline));
  add(to.reverse != start.reverse, FlagParameter(to.reverse));
  int bytes = 0;
  if (reset) {
    bytes = 3 + characters + parameters;  // ESC [ ; p ; p m
  } else if (parameters > 0) {
    bytes = 3 + characters + parameters - 1;
  }
  return {bytes, to};
}

bool Meets(const Pen& pen, const Need& need) {
  const int shownForeground = pen.reverse ? pen.background : pen.foreground;
  const int shownBackground = pen.reverse ? pen.foreground : pen.background;
  return shownBackground == need.background && pen.underline == need.underline &&
         (!need.foreground || *need.foreground == shownForeground) && (!need.bold || *need.bold == pen.bold) &&
         (!need.blink || *need.blink == pen.blink);
}

Change CheapestSgr(const Pen& pen, const Need& need) {
  if (Meets(pen, need)) return {0, pen};
  Change best{1 << 30, pen};
  for (bool reverse : {false, true}) {
    for (bool reset : {false, true}) {
      const Change change = SgrChange(pen, need, reverse, reset);
      if (change.bytes < best.bytes) best = change;
    }
  }
  return best;
}

struct Drawing {
  int column;
  int row;
  Pen pen;
  long bytes = 0;
  int columns;
  // Writes one cell where the cursor stands; the cursor stays on the last column.
  void Write(const ShownCell& cell) {
    const Change change = CheapestSgr(pen, NeedOf(cell));
    bytes += change.bytes + static_cast<long>(cell.text.empty() ? 1 : cell.text.size());
    pen = change.pen;
    column = std::min(column + 1, columns);
  }
};

}  // namespace

ShownScreen CaptureScreen(const e2e::VtermTerminal& terminal) {
  ShownScreen screen;
  screen.columns = terminal.Columns();
  screen.rows = terminal.Rows();
  screen.cells.reserve(static_cast<std::size_t>(screen.columns * screen.rows));
  for (int row = 1; row <= screen.rows; ++row)
    for (int column = 1; column <= screen.columns; ++column) screen.cells.push_back(terminal.Cell(column, row));
  screen.cursor = terminal.Cursor();
  return screen;
}

int ChangedCells(const ShownScreen& before, const ShownScreen& after) {
  int changed = 0;
  for (std::size_t index = 0; index < after.cells.size() && index < before.cells.size(); ++index)
    changed += !LooksSame(before.cells[index], after.cells[index]);
  return changed;
}

namespace {

// Draws after over before cell by cell, the cursor starting where before has it.
long DrawingBytes(const ShownScreen& before, const ShownScreen& after, Pen& pen) {
  Drawing drawing{before.cursor.column, before.cursor.row, pen, 0, after.columns};
  // A short step right on the same row may be cheaper written over than jumped.
  auto moveTo = [&](int column, int row) {
    if (drawing.row == row && drawing.column == column) return;
    const int move = CursorMoveBytes(drawing.column, drawing.row, column, row);
    if (drawing.row == row && drawing.column < column) {
      Drawing over = drawing;
      for (int gap = drawing.column; gap < column; ++gap) over.Write(after.At(gap, row));
      if (over.bytes - drawing.bytes < move) {
        drawing = over;
        return;
      }
    }
    drawing.bytes += move;
    drawing.column = column;
    drawing.row = row;
  };
  for (int row = 1; row <= after.rows; ++row) {
    for (int column = 1; column <= after.columns; ++column) {
      if (LooksSame(before.At(column, row), after.At(column, row))) continue;
      moveTo(column, row);
      drawing.Write(after.At(column, row));
    }
  }
  const e2e::CursorState& cursor = after.cursor;
  if (cursor.visible) {
    moveTo(cursor.column, cursor.row);
    if (cursor.shape != before.cursor.shape) drawing.bytes += 5;  // DECSCUSR: ESC [ n SP q
  }
  if (cursor.visible != before.cursor.visible) drawing.bytes += 6;  // DECTCEM: ESC [ ? 25 h/l
  pen = drawing.pen;
  return drawing.bytes;
}

// The screen after count line feeds on the bottom row: everything moves up, blank rows
// come in at the bottom, the cursor stays on the bottom row.
ShownScreen ScrolledUp(const ShownScreen& screen, int count) {
  ShownScreen scrolled = screen;
  const auto shift = static_cast<std::ptrdiff_t>(count * screen.columns);
  std::move(scrolled.cells.begin() + shift, scrolled.cells.end(), scrolled.cells.begin());
  e2e::ShownCell blank;
  blank.text = " ";
  std::fill(scrolled.cells.end() - shift, scrolled.cells.end(), blank);
  scrolled.cursor.row = screen.rows;
  return scrolled;
}

}  // namespace

long FewestUpdateBytes(const ShownScreen& before, const ShownScreen& after, Pen& pen) {
  long fewest = DrawingBytes(before, after, pen);
  // Scrolling with line feeds from the bottom row may save redrawing what moved up.
  constexpr int MostLineFeeds = 3;
  for (int count = 1; count <= MostLineFeeds && count < before.rows; ++count) {
    Pen scrolledPen = pen;
    const long toBottom = CursorMoveBytes(before.cursor.column, before.cursor.row, before.cursor.column, before.rows);
    const long bytes = toBottom + count + DrawingBytes(ScrolledUp(before, count), after, scrolledPen);
    if (bytes < fewest) {
      fewest = bytes;
      pen = scrolledPen;
    }
  }
  return fewest;
}
