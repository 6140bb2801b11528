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

// A form the terminal lacks.
constexpr int NoWay = 1 << 20;

int CursorMoveBytes(int fromColumn, int fromRow, int toColumn, int toRow, const BoundWays& ways) {
  if (fromColumn == toColumn && fromRow == toRow) return 0;
  // CUP, each parameter left out when it is 1.
  const int absolute = 3 + (toRow == 1 ? 0 : Digits(toRow)) + (toColumn == 1 ? 0 : 1 + Digits(toColumn));
  const int relative = ways.relativeMoves ? 0 : NoWay;
  const int rowAddress = ways.rowAddress ? 3 + Digits(toRow) : NoWay;
  const int columnAddress = ways.columnAddress ? 3 + Digits(toColumn) : NoWay;
  int vertical = 0;
  if (toRow > fromRow) {
    const int rows = toRow - fromRow;
    vertical = std::min({rows /* LF */, relative + CountedCsi(rows) /* CUD */, rowAddress /* VPA */});
  } else if (toRow < fromRow) {
    const int rows = fromRow - toRow;
    vertical = std::min({ways.reverseIndex ? 2 * rows : NoWay /* RI */, relative + CountedCsi(rows) /* CUU */,
                         rowAddress /* VPA */});
  }
  int horizontal = 0;
  if (toColumn == 1 && fromColumn != 1) {
    horizontal = 1;  // CR
  } else if (toColumn < fromColumn) {
    const int columns = fromColumn - toColumn;
    horizontal = std::min({columns /* BS */, relative + CountedCsi(columns) /* CUB */, columnAddress /* CHA */,
                           relative + 1 + CountedCsi(toColumn - 1) /* CR CUF */});
  } else if (toColumn > fromColumn) {
    const int columns = toColumn - fromColumn;
    horizontal = std::min({relative + CountedCsi(columns) /* CUF */, columnAddress /* CHA */,
                           relative + 1 + CountedCsi(toColumn - 1) /* CR CUF */});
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

int TextBytes(const ShownCell& cell) { return static_cast<int>(cell.text.empty() ? 1 : cell.text.size()); }

struct Drawing {
  int column;
  int row;
  Pen pen;
  long bytes = 0;
  int columns;
  const BoundWays* ways;
  // Writes one cell where the cursor stands; the cursor stays on the last column.
  void Write(const ShownCell& cell) {
    const Change change = CheapestSgr(pen, NeedOf(cell));
    bytes += change.bytes + TextBytes(cell);
    pen = change.pen;
    column = std::min(column + 1, columns);
  }
  // The cell written before, count more times (REP).
  void Repeat(int count) {
    bytes += CountedCsi(count);
    column = std::min(column + count, columns);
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

constexpr int EraseToEndBytes = 3;      // ESC [ K
constexpr int EraseScreenBytes = 4;     // ESC [ 2 J
constexpr int ResetRegionBytes = 3;     // ESC [ r

// A blank in the colours an erase leaves: the default ones.
bool ErasedLooking(const ShownCell& cell) { return IsBlank(cell) && cell.background == 0 && !cell.underline; }

// The first column from which the row is blank in the default colours to its end; columns + 1
// when its last cell is not.
int ErasedTailStart(const ShownScreen& screen, int row) {
  int column = screen.columns;
  while (column >= 1 && ErasedLooking(screen.At(column, row))) --column;
  return column + 1;
}

// The SGR that gives an erase the default colours.
void PenForErase(Drawing& drawing) {
  const Change change = CheapestSgr(drawing.pen, Need{std::nullopt, 0, std::nullopt, std::nullopt, false});
  drawing.bytes += change.bytes;
  drawing.pen = change.pen;
}

// Moves the cursor, or writes the cells in between where that is cheaper on the same row,
// or goes to the row's start (CR and the vertical move) and writes the cells before the
// column.
void MoveTo(Drawing& drawing, const ShownScreen& after, int column, int row) {
  if (drawing.row == row && drawing.column == column) return;
  const int move = CursorMoveBytes(drawing.column, drawing.row, column, row, *drawing.ways);
  Drawing best = drawing;
  best.bytes += move;
  best.column = column;
  best.row = row;
  if (drawing.row == row && drawing.column < column) {
    Drawing over = drawing;
    for (int gap = drawing.column; gap < column; ++gap) over.Write(after.At(gap, row));
    if (over.bytes < best.bytes) best = over;
  }
  if (column > 1 && row >= drawing.row) {
    Drawing over = drawing;
    over.bytes += 1 + CursorMoveBytes(1, drawing.row, 1, row, *drawing.ways);
    over.column = 1;
    over.row = row;
    for (int gap = 1; gap < column; ++gap) over.Write(after.At(gap, row));
    if (over.bytes < best.bytes) best = over;
  }
  drawing = best;
}

bool SameCell(const ShownCell& a, const ShownCell& b) {
  return a.text == b.text && a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.blink == b.blink && a.underline == b.underline;
}

// The cells after column that show the same as it, up to the last changed one; 0 where
// REP is no shorter than writing them.
int RepeatsWorthSending(const Drawing& drawing, const ShownScreen& before, const ShownScreen& after, int column, int row) {
  if (!drawing.ways->repeat) return 0;
  const ShownCell& cell = after.At(column, row);
  int repeats = 0;
  int worth = 0;
  for (int at = column + 1; at <= after.columns && SameCell(after.At(at, row), cell); ++at) {
    ++repeats;
    if (!LooksSame(before.At(at, row), after.At(at, row))) worth = repeats;
  }
  return worth > 0 && CountedCsi(worth) < TextBytes(cell) * worth ? worth : 0;
}

// The first changed cell of the row from column on; columns + 1: none.
int NextChanged(const ShownScreen& before, const ShownScreen& after, int column, int row) {
  while (column <= after.columns && LooksSame(before.At(column, row), after.At(column, row))) ++column;
  return column;
}

// Draws the changed cells of the row from column up to end: each written, a run of one
// glyph with REP, and a run of blanks in the default colours erased in place (ECH) where
// that is cheaper than writing its changed cells.
void DrawCells(Drawing& drawing, const ShownScreen& before, const ShownScreen& after, int row, int column, int end) {
  for (column = NextChanged(before, after, column, row); column < end;
       column = NextChanged(before, after, column, row)) {
    MoveTo(drawing, after, column, row);
    if (drawing.ways->eraseCharacters && ErasedLooking(after.At(column, row))) {
      int blanks = column;
      while (blanks < end && ErasedLooking(after.At(blanks, row))) ++blanks;
      Drawing written = drawing;
      for (int at = column; at < blanks; at = NextChanged(before, after, at + 1, row)) {
        MoveTo(written, after, at, row);
        written.Write(after.At(at, row));
      }
      Drawing erased = drawing;
      PenForErase(erased);
      erased.bytes += CountedCsi(blanks - column);
      // Either goes on to the same next cell.
      const int next = NextChanged(before, after, blanks, row);
      if (next < end) {
        MoveTo(written, after, next, row);
        MoveTo(erased, after, next, row);
      }
      drawing = erased.bytes < written.bytes ? erased : written;
      column = blanks;
      continue;
    }
    drawing.Write(after.At(column, row));
    const int repeats = RepeatsWorthSending(drawing, before, after, column, row);
    if (repeats > 0) drawing.Repeat(repeats);
    column += 1 + repeats;
  }
}

// One row's changed cells from first on, written one by one or, where the rest of the row is
// blank, with an erase to its end: whichever costs less.
void DrawRow(Drawing& drawing, const ShownScreen& before, const ShownScreen& after, int row) {
  const int tail = ErasedTailStart(after, row);
  Drawing written = drawing;
  DrawCells(written, before, after, row, 1, after.columns + 1);
  bool tailChanged = false;
  for (int column = tail; column <= after.columns; ++column)
    tailChanged = tailChanged || !LooksSame(before.At(column, row), after.At(column, row));
  if (!tailChanged || !drawing.ways->eraseLine) {
    drawing = written;
    return;
  }
  Drawing erased = drawing;
  DrawCells(erased, before, after, row, 1, tail);
  MoveTo(erased, after, tail, row);
  PenForErase(erased);
  erased.bytes += EraseToEndBytes;
  drawing = erased.bytes < written.bytes ? erased : written;
}

// Draws after over before row by row, the cursor starting at (column, row).
long DrawingBytes(const ShownScreen& before, const ShownScreen& after, Pen& pen, int column, int row,
                  const BoundWays& ways) {
  Drawing drawing{column, row, pen, 0, after.columns, &ways};
  for (int line = 1; line <= after.rows; ++line) DrawRow(drawing, before, after, line);
  const e2e::CursorState& cursor = after.cursor;
  if (cursor.visible) {
    MoveTo(drawing, after, cursor.column, cursor.row);
    if (cursor.shape != before.cursor.shape && ways.cursorShape) drawing.bytes += 5;  // DECSCUSR: ESC [ n SP q
  }
  if (cursor.visible != before.cursor.visible && ways.cursorVisibility) drawing.bytes += 6;  // DECTCEM: ESC [ ? 25 h/l
  pen = drawing.pen;
  return drawing.bytes;
}

long DrawingBytes(const ShownScreen& before, const ShownScreen& after, Pen& pen, const BoundWays& ways) {
  return DrawingBytes(before, after, pen, before.cursor.column, before.cursor.row, ways);
}

// The screen with rows top..bottom moved by shift rows (up when negative), blank rows in
// the default colours coming in.
ShownScreen Scrolled(const ShownScreen& screen, int top, int bottom, int shift) {
  ShownScreen scrolled = screen;
  e2e::ShownCell blank;
  blank.text = " ";
  for (int row = top; row <= bottom; ++row) {
    const int from = row - shift;
    for (int column = 1; column <= screen.columns; ++column) {
      scrolled.cells[(row - 1) * screen.columns + column - 1] =
          from >= top && from <= bottom ? screen.At(column, from) : blank;
    }
  }
  return scrolled;
}

bool SameRow(const ShownScreen& a, int rowA, const ShownScreen& b, int rowB) {
  for (int column = 1; column <= a.columns; ++column)
    if (!LooksSame(a.At(column, rowA), b.At(column, rowB))) return false;
  return true;
}

// A scroll region over the rows that the shift would bring into place, from the first such
// row to the last; false when fewer than two rows would.
bool RegionOfShift(const ShownScreen& before, const ShownScreen& after, int shift, int& top, int& bottom) {
  top = 0;
  bottom = 0;
  for (int row = 1; row <= after.rows; ++row) {
    const int from = row - shift;
    if (from < 1 || from > before.rows || SameRow(before, row, after, row) || !SameRow(before, from, after, row))
      continue;
    if (top == 0) top = std::min(row, from);
    bottom = std::max(row, from);
  }
  return top != 0 && bottom - top >= 2;
}

// A scroll of rows top..bottom by shift rows: its bytes from the cursor at (column, row), and
// where it leaves the cursor; NoWay bytes where the terminal has no such form.
struct Scroll {
  long bytes;
  int column;
  int row;
};

// SU/SD anywhere; IL/DL from the region's top row; RI on its top row, LF on its bottom one.
// A region is set (which homes the cursor) and reset (which homes it again) unless the
// rows are the whole screen.
enum class ScrollForm { UpDown, InsertDelete, Index };
constexpr ScrollForm ScrollForms[] = {ScrollForm::UpDown, ScrollForm::InsertDelete, ScrollForm::Index};

Scroll ScrollOf(ScrollForm form, int top, int bottom, int shift, int rows, int column, int row, const BoundWays& ways) {
  const int count = shift < 0 ? -shift : shift;
  const bool whole = top == 1 && bottom == rows;
  const bool has = form == ScrollForm::UpDown ? ways.scrollUpDown
                   : form == ScrollForm::InsertDelete ? ways.insertDelete
                                                      : shift < 0 || ways.reverseIndex;
  if (!has || (!whole && !ways.scrollRegion)) return {NoWay, column, row};
  long bytes = whole ? 0 : 4 + Digits(top) + Digits(bottom) + ResetRegionBytes;  // ESC [ t ; b r, ESC [ r
  if (!whole) column = row = 1;
  if (form == ScrollForm::UpDown) return {bytes + CountedCsi(count), column, row};
  const int at = form == ScrollForm::Index && shift < 0 ? bottom : top;
  bytes += CursorMoveBytes(column, row, 1, at, ways);
  bytes += form == ScrollForm::InsertDelete ? CountedCsi(count) : shift > 0 ? 2L * count : count;
  return whole ? Scroll{bytes, 1, at} : Scroll{bytes, 1, 1};
}

}  // namespace

long FewestUpdateBytes(const ShownScreen& before, const ShownScreen& after, Pen& pen, BoundWays ways) {
  long fewest = DrawingBytes(before, after, pen, ways);
  if (ways.eraseDisplay) {
    // The whole screen erased first, then only what is not blank drawn.
    Drawing erase{before.cursor.column, before.cursor.row, pen, 0, after.columns, &ways};
    PenForErase(erase);
    ShownScreen blank = after;
    e2e::ShownCell empty;
    empty.text = " ";
    std::fill(blank.cells.begin(), blank.cells.end(), empty);
    blank.cursor = before.cursor;
    Pen erasedPen = erase.pen;
    const long bytes = erase.bytes + EraseScreenBytes + DrawingBytes(blank, after, erasedPen, ways);
    if (bytes < fewest) {
      fewest = bytes;
      pen = erasedPen;
    }
  }
  if (!ways.scrolling) return fewest;
  // Any distance: a block of rows may move by most of the screen's height.
  for (int shift = 1 - after.rows; shift <= after.rows - 1; ++shift) {
    int top = 0, bottom = 0;
    if (shift == 0 || !RegionOfShift(before, after, shift, top, bottom)) continue;
    for (const ScrollForm form : ScrollForms) {
      Drawing scroll{before.cursor.column, before.cursor.row, pen, 0, after.columns, &ways};
      PenForErase(scroll);
      Pen scrolledPen = scroll.pen;
      const Scroll moved = ScrollOf(form, top, bottom, shift, after.rows, before.cursor.column, before.cursor.row, ways);
      if (moved.bytes >= NoWay) continue;
      const long bytes = scroll.bytes + moved.bytes +
                         DrawingBytes(Scrolled(before, top, bottom, shift), after, scrolledPen, moved.column,
                                      moved.row, ways);
      if (bytes < fewest) {
        fewest = bytes;
        pen = scrolledPen;
      }
    }
  }
  return fewest;
}
