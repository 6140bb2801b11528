#include "platform/terminal/screen_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text/mik_glyphs.h"
#include "platform/text/text.h"

namespace {

constexpr uint8_t DefaultAttribute = 0x07;
constexpr uint8_t InverseAttribute = 0x70;  // with or without blink
constexpr Pen DefaultPen = {39, 49, false};

// PC colour order is blue-green-red from bit 0; ANSI is red-green-blue.
uint8_t AnsiColour(int pc) { return static_cast<uint8_t>((pc & 2) | (pc >> 2 & 1) | (pc & 1) << 2); }

// A NUL shows as a blank: the renderer keeps and compares it as one.
uint8_t NulAsBlank(uint8_t character) { return character == 0x00 ? 0x20 : character; }

int Digits(int value) { return value < 10 ? 1 : value < 100 ? 2 : 3; }

void AppendNumber(std::string& out, int value) {
  if (value >= 100) out += static_cast<char>('0' + value / 100);
  if (value >= 10) out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// CSI n letter, with n left out when it is 1.
int CountedCost(int count) { return count == 1 ? 3 : 3 + Digits(count); }
void AppendCounted(std::string& out, int count, char final) {
  out += "\x1B[";
  if (count != 1) AppendNumber(out, count);
  out += final;
}

// Each part of a pen and the SGR code that gives a pen's value to it.
using PenCode = int (*)(const Pen&);
constexpr PenCode PenCodes[] = {
    [](const Pen& pen) -> int { return pen.foreground; },
    [](const Pen& pen) -> int { return pen.background; },
    [](const Pen& pen) -> int { return pen.blink ? 5 : 25; },
    [](const Pen& pen) -> int { return pen.reverse ? 7 : 27; },
};

// The codes of the parts that differ, each after a ';' unless it comes first.
void AppendSgrCodes(std::string& out, const Pen& from, const Pen& to, bool first) {
  for (const PenCode code : PenCodes) {
    if (code(from) == code(to)) continue;
    if (!first) out += ';';
    first = false;
    AppendNumber(out, code(to));
  }
}

int SgrLength(const Pen& from, const Pen& to, bool first) {
  std::string scratch;
  AppendSgrCodes(scratch, from, to, first);
  return static_cast<int>(scratch.size());
}

// The two forms of a change of pen, the shorter sent: the codes that differ from the
// terminal's pen, or a reset and the codes that differ from the default pen. The reset is
// an empty first parameter, which means 0: ESC [ m alone, ESC [ ; codes m with codes.
void SetPen(ScreenRenderer& renderer, const Pen& pen, std::string& out) {
  if (renderer.penKnown && renderer.pen == pen) return;
  const bool reset =
      !renderer.penKnown || SgrLength(DefaultPen, pen, false) < SgrLength(renderer.pen, pen, true);
  out += "\x1B[";
  AppendSgrCodes(out, reset ? DefaultPen : renderer.pen, pen, !reset);
  out += 'm';
  renderer.pen = pen;
  renderer.penKnown = true;
}

// Cost of reaching column `to` on `row` by writing the cells in between again; -1 when
// they are not all shown as they should be in the current pen.
int OverwriteCost(const ScreenRenderer& renderer, const ScreenState& screen, int row, int from,
                  int to) {
  if (!renderer.penKnown) return -1;
  int cost = 0;
  for (int column = from; column < to; ++column) {
    const ScreenCell shown = renderer.cells[row - 1][column - 1];
    const ScreenCell wanted = screen.cells[row - 1][column - 1];
    if (shown.character != NulAsBlank(wanted.character) || shown.attribute != wanted.attribute ||
        !(PenOfAttribute(wanted.attribute, renderer.options) == renderer.pen))
      return -1;
    cost += static_cast<int>(MikGlyphs[shown.character].size());
  }
  return cost;
}

// The ways to reach a column on the cursor's row and the ways to reach a row, each
// costed for the move at hand; the cheapest of each is taken. From an unknown column (after
// the last one) a relative move starts with a CR; CR CUF, CR with the cells before the
// column written again, and CHA need no known column. A form the terminal lacks costs
// NoWay, so that the position (CUP) is taken instead.
constexpr int NoWay = 1 << 20;
enum class Horizontal : uint8_t { Stay, Forward, Overwrite, Backspaces, Back, Return, ReturnOverwrite, Column };
enum class Vertical : uint8_t { Stay, LineFeeds, Down, Up, Row };

template <typename How>
struct Move {
  How how;
  int cost;
  // Takes the form where it is possible (cost >= 0) and cheaper than the best so far.
  void Consider(How form, int formCost) {
    if (formCost >= 0 && formCost < cost) *this = {form, formCost};
  }
};

// from 0: the column is unknown.
Move<Horizontal> CheapestHorizontal(const ScreenRenderer& renderer, const ScreenState& screen, int row,
                                    int from, int to) {
  const int start = from == 0 ? 1 : from;
  const int lead = from == 0 ? 1 : 0;
  const auto after = [lead](int cost) { return cost < 0 ? -1 : lead + cost; };
  const RendererOptions& options = renderer.options;
  Move<Horizontal> best = {Horizontal::Return, to == 1 ? 1 : options.forward ? 1 + CountedCost(to - 1) : NoWay};
  const int rewritten = OverwriteCost(renderer, screen, row, 1, to);
  best.Consider(Horizontal::ReturnOverwrite, rewritten < 0 ? -1 : 1 + rewritten);
  if (start == to) best.Consider(Horizontal::Stay, lead);
  if (to > start) {
    if (options.forward) best.Consider(Horizontal::Forward, after(CountedCost(to - start)));
    best.Consider(Horizontal::Overwrite, after(OverwriteCost(renderer, screen, row, start, to)));
  } else if (to < start) {
    best.Consider(Horizontal::Backspaces, after(start - to));
    if (options.back) best.Consider(Horizontal::Back, after(CountedCost(start - to)));
  }
  if (options.columnAddress) best.Consider(Horizontal::Column, CountedCost(to));
  return best;
}

Move<Vertical> CheapestVertical(const ScreenRenderer& renderer, int from, int to) {
  if (from == to) return {Vertical::Stay, 0};
  // Line feeds first: of equal costs they are the plainest.
  const RendererOptions& options = renderer.options;
  Move<Vertical> best = to > from ? Move<Vertical>{Vertical::LineFeeds, to - from}
                                  : Move<Vertical>{Vertical::Up, options.up ? CountedCost(from - to) : NoWay};
  if (to > from && options.down) best.Consider(Vertical::Down, CountedCost(to - from));
  if (options.rowAddress) best.Consider(Vertical::Row, CountedCost(to));
  return best;
}

void AppendVertical(std::string& out, int from, int to, Vertical how) {
  switch (how) {
    case Vertical::Stay: break;
    case Vertical::LineFeeds: out.append(to - from, '\n'); break;
    case Vertical::Down: AppendCounted(out, to - from, 'B'); break;
    case Vertical::Up: AppendCounted(out, from - to, 'A'); break;
    case Vertical::Row: AppendCounted(out, to, 'd'); break;
  }
}

void AppendCells(std::string& out, const ScreenState& screen, int row, int from, int to) {
  for (int column = from; column < to; ++column)
    out += MikGlyphs[screen.cells[row - 1][column - 1].character];
}

// Whether the move starts with a CR: it is sent before the row's move (CR LF, the plainest).
bool StartsWithReturn(int from, Horizontal how) {
  return how == Horizontal::Return || how == Horizontal::ReturnOverwrite || (from == 0 && how != Horizontal::Column);
}

// The rest of the move, after the CR where it starts with one.
void AppendHorizontal(std::string& out, const ScreenState& screen, int row, int from, int to,
                      Horizontal how) {
  if (StartsWithReturn(from, how)) from = 1;
  switch (how) {
    case Horizontal::Stay: break;
    case Horizontal::Forward: AppendCounted(out, to - from, 'C'); break;
    case Horizontal::Overwrite:
    case Horizontal::ReturnOverwrite: AppendCells(out, screen, row, from, to); break;
    case Horizontal::Backspaces: out.append(from - to, '\b'); break;
    case Horizontal::Back: AppendCounted(out, from - to, 'D'); break;
    case Horizontal::Return:
      if (to > 1) AppendCounted(out, to - 1, 'C');
      break;
    case Horizontal::Column: AppendCounted(out, to, 'G'); break;
  }
}

int PositionCost(int column, int row) {
  if (row == 1 && column == 1) return 3;
  return column == 1 ? 3 + Digits(row) : 4 + Digits(row) + Digits(column);
}

void AppendPosition(std::string& out, int column, int row) {
  out += "\x1B[";
  if (row != 1 || column != 1) AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

void MoveCursor(ScreenRenderer& renderer, const ScreenState& screen, int column, int row,
                std::string& out) {
  if (renderer.cursorColumn == column && renderer.cursorRow == row) return;
  if (renderer.cursorRow == 0) {
    AppendPosition(out, column, row);
  } else {
    const Move<Vertical> vertical = CheapestVertical(renderer, renderer.cursorRow, row);
    const Move<Horizontal> horizontal = CheapestHorizontal(renderer, screen, row, renderer.cursorColumn, column);
    if (vertical.cost + horizontal.cost < PositionCost(column, row)) {
      if (StartsWithReturn(renderer.cursorColumn, horizontal.how)) out += '\r';
      AppendVertical(out, renderer.cursorRow, row, vertical.how);
      AppendHorizontal(out, screen, row, renderer.cursorColumn, column, horizontal.how);
    } else {
      AppendPosition(out, column, row);
    }
  }
  renderer.cursorColumn = column;
  renderer.cursorRow = row;
}

ScreenCell Target(ScreenCell wanted) { return {NulAsBlank(wanted.character), wanted.attribute}; }

// What an erase leaves after SGR 0, on terminals with and without background-colour erase.
bool IsDefaultBlank(ScreenCell cell) {
  return NulAsBlank(cell.character) == 0x20 && cell.attribute == DefaultAttribute;
}

constexpr ScreenCell ErasedCell = {0x20, DefaultAttribute};

// From (column, row) to the end of lastRow.
void BlankShownCells(ScreenRenderer& renderer, int column, int row, int lastRow) {
  for (int blanked = row; blanked <= lastRow; ++blanked) {
    ScreenCell* cells = renderer.cells[blanked - 1];
    std::fill(cells + (blanked == row ? column - 1 : 0), cells + ScreenColumns, ErasedCell);
  }
}

// Where the screen holds only default blanks: on each row the first column from which it
// does (ScreenColumns + 1: none), and the first row from which whole rows do.
struct BlankTails {
  int fromColumn[ScreenRows];
  int fromRow;
};

BlankTails FindBlankTails(const ScreenState& screen) {
  BlankTails tails{};
  tails.fromRow = ScreenRows + 1;
  for (int row = ScreenRows; row >= 1; --row) {
    int column = ScreenColumns + 1;
    while (column > 1 && IsDefaultBlank(screen.cells[row - 1][column - 2])) --column;
    tails.fromColumn[row - 1] = column;
    if (column == 1 && tails.fromRow == row + 1) tails.fromRow = row;
  }
  return tails;
}

bool RowShown(const ScreenRenderer& renderer, const ScreenState& screen, int row) {
  // Most rows are byte for byte what is shown; a NUL character shows as a blank.
  if (std::memcmp(screen.cells[row - 1], renderer.cells[row - 1], sizeof screen.cells[row - 1]) == 0) return true;
  for (int column = 0; column < ScreenColumns; ++column)
    if (!(renderer.cells[row - 1][column] == Target(screen.cells[row - 1][column]))) return false;
  return true;
}

constexpr int EraseCost = 3;  // CSI K, CSI J

// What writing blanks costs from column `from` to the end of the row, where every cell is
// to be a default blank: the changed cells, and across each unchanged stretch between
// them the cheaper of a move and overwriting it (with blanks, in the pen they need).
int RewriteCost(const ScreenRenderer& renderer, const ScreenState& screen, int row, int from) {
  int cost = 0;
  int gap = 0;
  for (int column = from; column <= ScreenColumns; ++column) {
    if (renderer.cells[row - 1][column - 1] == Target(screen.cells[row - 1][column - 1])) {
      ++gap;
      continue;
    }
    if (cost > 0) cost += std::min(gap, CountedCost(gap));
    gap = 0;
    ++cost;
  }
  return cost;
}

bool RowsDifferBelow(const ScreenRenderer& renderer, const ScreenState& screen, int row) {
  for (int below = row + 1; below <= ScreenRows; ++below)
    for (int column = 1; column <= ScreenColumns; ++column)
      if (!(renderer.cells[below - 1][column - 1] == Target(screen.cells[below - 1][column - 1]))) return true;
  return false;
}

bool FitsTerminalWidth(const ScreenRenderer& renderer) { return renderer.terminalColumns <= ScreenColumns; }

bool FitsTerminal(const ScreenRenderer& renderer) {
  return FitsTerminalWidth(renderer) && renderer.terminalRows <= ScreenRows;
}

enum class Erase : uint8_t { None, ToLineEnd, Characters, ToScreenEnd };

// How to blank the screen's row from (column, row) on, where it is to hold default blanks
// only: EL where the terminal is as wide as the screen and has it, else ECH; ED where the
// rows below are to be blank too and the terminal has no rows or columns beyond the screen's.
Erase CheapestErase(const ScreenRenderer& renderer, const ScreenState& screen, const BlankTails& tails,
                    int column, int row) {
  const RendererOptions& options = renderer.options;
  if (options.eraseDisplay && FitsTerminal(renderer) && row + 1 >= tails.fromRow &&
      RowsDifferBelow(renderer, screen, row))
    return Erase::ToScreenEnd;
  const bool line = options.eraseLine && FitsTerminalWidth(renderer);
  if (!line && !options.eraseCharacters) return Erase::None;
  const int cost = line ? EraseCost : CountedCost(ScreenColumns + 1 - column);
  if (RewriteCost(renderer, screen, row, column) <= cost) return Erase::None;
  return line ? Erase::ToLineEnd : Erase::Characters;
}

// Autowrap off, default colours, cleared: the picture is then blanks in attribute 0x07.
void ClearTerminal(ScreenRenderer& renderer, std::string& out) {
  out += "\x1B[?7l\x1B[m\x1B[H\x1B[2J";
  for (auto& row : renderer.cells)
    for (ScreenCell& cell : row) cell = {0x20, DefaultAttribute};
  renderer.cellsKnown = true;
  renderer.pen = DefaultPen;
  renderer.penKnown = true;
  renderer.cursorColumn = 1;
  renderer.cursorRow = 1;
}

// The first cell from column on that is not to be a default blank: a run of blanks ends there.
int EndOfBlankRun(const ScreenState& screen, int row, int column) {
  while (column <= ScreenColumns && IsDefaultBlank(screen.cells[row - 1][column - 1])) ++column;
  return column;
}

// The first changed cell from column on; ScreenColumns + 1: none.
int NextChanged(const ScreenRenderer& renderer, const ScreenState& screen, int row, int column) {
  while (column <= ScreenColumns &&
         renderer.cells[row - 1][column - 1] == Target(screen.cells[row - 1][column - 1]))
    ++column;
  return column;
}

// Whether erasing the blanks from column up to end in place (ECH), and moving on to the next
// changed cell after them, costs less than writing the changed ones as blanks.
bool ErasingInPlacePays(const ScreenRenderer& renderer, const ScreenState& screen, int row, int column, int end) {
  if (!renderer.options.eraseCharacters || end - column < 2) return false;
  int written = 0;
  int last = column;  // after the last changed blank written
  for (int at = column; at < end; at = NextChanged(renderer, screen, row, at + 1)) {
    const int gap = at - last;
    written += 1 + (gap > 0 ? std::min(gap, CountedCost(gap)) : 0);
    last = at + 1;
  }
  int erased = CountedCost(end - column);
  if (const int next = NextChanged(renderer, screen, row, end); next <= ScreenColumns) {
    const int gap = next - last;
    written += gap > 0 ? std::min(gap, CountedCost(gap)) : 0;
    erased += CountedCost(next - column);
  }
  return erased < written;
}

// The cells after column that are to show the same glyph in the same colours, up to the
// last of them that is not shown yet: REP writes them after the glyph where that is shorter.
int RepeatsWorthSending(const ScreenRenderer& renderer, const ScreenState& screen, int row, int column) {
  if (!renderer.options.repeat) return 0;
  const ScreenCell target = Target(screen.cells[row - 1][column - 1]);
  int repeats = 0;
  int worth = 0;
  for (int at = column + 1; at <= ScreenColumns && Target(screen.cells[row - 1][at - 1]) == target; ++at) {
    ++repeats;
    if (!(renderer.cells[row - 1][at - 1] == target)) worth = repeats;
  }
  const int glyphBytes = static_cast<int>(MikGlyphs[target.character].size());
  return worth > 0 && CountedCost(worth) < glyphBytes * worth ? worth : 0;
}

// Writes the cells that differ, a run of one glyph with REP and blanks erased in place
// where that is cheaper; with tails, the default blanks at the end of a row or of the
// screen are erased where that is cheaper than writing them.
void DrawCells(ScreenRenderer& renderer, const ScreenState& screen, const BlankTails* tails,
               std::string& out) {
  for (int row = 1; row <= ScreenRows; ++row) {
    if (std::memcmp(screen.cells[row - 1], renderer.cells[row - 1], sizeof screen.cells[row - 1]) == 0) continue;
    for (int column = 1; column <= ScreenColumns; ++column) {
      const ScreenCell target = Target(screen.cells[row - 1][column - 1]);
      ScreenCell& shown = renderer.cells[row - 1][column - 1];
      if (shown == target) continue;
      MoveCursor(renderer, screen, column, row, out);
      const Erase erase = tails != nullptr && column >= tails->fromColumn[row - 1]
                              ? CheapestErase(renderer, screen, *tails, column, row)
                              : Erase::None;
      if (erase != Erase::None) {
        SetPen(renderer, DefaultPen, out);
        if (erase == Erase::Characters) AppendCounted(out, ScreenColumns + 1 - column, 'X');
        else out += erase == Erase::ToScreenEnd ? "\x1B[J" : "\x1B[K";  // the cursor stays
        BlankShownCells(renderer, column, row, erase == Erase::ToScreenEnd ? ScreenRows : row);
        break;
      }
      if (IsDefaultBlank(target)) {
        const int end = EndOfBlankRun(screen, row, column);
        if (ErasingInPlacePays(renderer, screen, row, column, end)) {
          SetPen(renderer, DefaultPen, out);
          AppendCounted(out, end - column, 'X');  // the cursor stays
          std::fill(&shown, &shown + (end - column), ErasedCell);
          column = end - 1;
          continue;
        }
      }
      SetPen(renderer, PenOfAttribute(target.attribute, renderer.options), out);
      out += MikGlyphs[target.character];
      const int repeats = RepeatsWorthSending(renderer, screen, row, column);
      if (repeats > 0) AppendCounted(out, repeats, 'b');
      std::fill(&shown, &shown + repeats + 1, target);
      column += repeats;
      // Without autowrap the cursor stays in the last column; terminals differ in what
      // they remember there, so the column counts as unknown (a CR resets it).
      renderer.cursorColumn = column == ScreenColumns ? 0 : column + 1;
    }
  }
}

// A block of rows whose contents move by whole rows: the terminal can move them itself.
struct RowShift {
  int top;  // the region, 1-based
  int bottom;
  int rows;  // > 0: down (insert lines at the top), < 0: up (delete lines at the top)
};

void ShiftShownRows(ScreenRenderer& renderer, const RowShift& shift) {
  const int count = std::abs(shift.rows);
  auto& cells = renderer.cells;
  if (shift.rows > 0) {
    for (int row = shift.bottom; row >= shift.top + count; --row)
      std::copy(std::begin(cells[row - 1 - count]), std::end(cells[row - 1 - count]), cells[row - 1]);
    BlankShownCells(renderer, 1, shift.top, shift.top + count - 1);
  } else {
    for (int row = shift.top; row <= shift.bottom - count; ++row)
      std::copy(std::begin(cells[row - 1 + count]), std::end(cells[row - 1 + count]), cells[row - 1]);
    BlankShownCells(renderer, 1, shift.bottom - count + 1, shift.bottom);
  }
}

// The two ways a terminal moves rows: insert or delete lines at the cursor's row (to the
// region's end), or a reverse index at the region's top or line feeds at its bottom.
enum class ShiftForm : uint8_t { Lines, Index };
constexpr ShiftForm ShiftForms[] = {ShiftForm::Lines, ShiftForm::Index};

// Whether the form needs a scroll region for the shift: IL and DL act down to the last row
// of a terminal of the screen's height without one, RI and LF on the whole of it.
bool NeedsRegion(const ScreenRenderer& renderer, const RowShift& shift, ShiftForm form) {
  return shift.bottom < ScreenRows || !FitsTerminal(renderer) || (form == ShiftForm::Index && shift.top != 1);
}

bool CanShift(const ScreenRenderer& renderer, const RowShift& shift, ShiftForm form) {
  const RendererOptions& options = renderer.options;
  if (NeedsRegion(renderer, shift, form) && !options.scrollRegion) return false;
  const bool down = shift.rows > 0;
  if (form == ShiftForm::Index) return !down || options.reverseIndex;
  return down ? options.insertLine || options.insertLines : options.deleteLine || options.deleteLines;
}

void AppendLineShift(const ScreenRenderer& renderer, std::string& out, int count, bool down) {
  if (down ? renderer.options.insertLines : renderer.options.deleteLines) {
    AppendCounted(out, count, down ? 'L' : 'M');
    return;
  }
  for (int line = 0; line < count; ++line) out += down ? "\x1B[L" : "\x1B[M";
}

void ScrollRows(ScreenRenderer& renderer, const ScreenState& screen, const RowShift& shift, ShiftForm form,
                std::string& out) {
  // The rows brought in take the pen's background on some terminals, not on others.
  SetPen(renderer, DefaultPen, out);
  const bool region = NeedsRegion(renderer, shift, form);
  const bool down = shift.rows > 0;
  const int count = std::abs(shift.rows);
  if (region) {
    out += "\x1B[";
    AppendNumber(out, shift.top);
    out += ';';
    AppendNumber(out, shift.bottom);
    out += 'r';
    renderer.cursorColumn = 1;  // setting the region sent the cursor home
    renderer.cursorRow = 1;
  }
  if (form == ShiftForm::Lines) {
    MoveCursor(renderer, screen, 1, shift.top, out);
    AppendLineShift(renderer, out, count, down);
  } else {
    MoveCursor(renderer, screen, 1, down ? shift.top : shift.bottom, out);
    for (int line = 0; line < count; ++line) out += down ? "\x1BM" : "\n";
  }
  ShiftShownRows(renderer, shift);
  if (region) out += "\x1B[r";  // the whole screen again, which sends the cursor home
  // Terminals differ in the column that IL and DL leave; RI and LF keep it.
  renderer.cursorColumn = !region && form == ShiftForm::Index ? 1 : 0;
  renderer.cursorRow = region ? 0 : form == ShiftForm::Lines || down ? shift.top : shift.bottom;
}

uint64_t RowHash(const ScreenCell* cells, bool asTarget) {
  uint64_t hash = 14695981039346656037u;
  for (int column = 0; column < ScreenColumns; ++column) {
    const ScreenCell cell = asTarget ? Target(cells[column]) : cells[column];
    hash = (hash ^ cell.character) * 1099511628211u;
    hash = (hash ^ cell.attribute) * 1099511628211u;
  }
  return hash;
}

// For each distance and direction, the runs of rows that the terminal shows that far off
// (widened by rows that look more like theirs that far off than like the row in place, a
// moved highlight for one); those that gain the most rows not shown already are worth
// drawing. Rows are compared by hash: a collision costs a worse guess, never a wrong screen.
constexpr int ShiftsTried = 3;

struct ShiftChoice {
  RowShift shifts[ShiftsTried];
  int gains[ShiftsTried];
  int count = 0;
};

void KeepShift(ShiftChoice& choice, const RowShift& shift, int gain) {
  if (choice.count < ShiftsTried) {
    choice.shifts[choice.count] = shift;
    choice.gains[choice.count++] = gain;
    return;
  }
  int weakest = 0;
  for (int index = 1; index < ShiftsTried; ++index)
    if (choice.gains[index] < choice.gains[weakest]) weakest = index;
  if (gain <= choice.gains[weakest]) return;
  choice.shifts[weakest] = shift;
  choice.gains[weakest] = gain;
}

int SameCells(const ScreenState& screen, int wantedRow, const ScreenRenderer& renderer, int shownRow) {
  int same = 0;
  for (int column = 0; column < ScreenColumns; ++column)
    same += renderer.cells[shownRow - 1][column] == Target(screen.cells[wantedRow - 1][column]) ? 1 : 0;
  return same;
}

ShiftChoice ShiftCandidates(const ScreenRenderer& renderer, const ScreenState& screen, int changedRows) {
  ShiftChoice choice;
  if (changedRows < 2) return choice;
  uint64_t shown[ScreenRows];
  uint64_t wanted[ScreenRows];
  for (int row = 0; row < ScreenRows; ++row) {
    shown[row] = RowHash(renderer.cells[row], false);
    wanted[row] = RowHash(screen.cells[row], true);
  }
  for (int distance = 1; distance < ScreenRows; ++distance) {
    for (const int rows : {distance, -distance}) {
      // Wanted rows first..last can show the terminal's row `rows` rows above (below).
      const int first = rows > 0 ? 1 + rows : 1;
      const int last = rows > 0 ? ScreenRows : ScreenRows + rows;
      const auto matches = [&](int row) { return wanted[row - 1] == shown[row - 1 - rows]; };
      const auto resembles = [&](int row) {
        return SameCells(screen, row, renderer, row - rows) > SameCells(screen, row, renderer, row);
      };
      for (int row = first; row <= last; ++row) {
        if (!matches(row)) continue;
        int start = row;
        int end = row;
        while (end < last && (matches(end + 1) || resembles(end + 1))) ++end;
        while (start > first && resembles(start - 1)) --start;
        int gain = 0;
        for (int gained = start; gained <= end; ++gained) gain += wanted[gained - 1] != shown[gained - 1] ? 1 : 0;
        if (gain > 0) {
          KeepShift(choice, rows > 0 ? RowShift{start - rows, end, rows} : RowShift{start, end - rows, rows}, gain);
        }
        row = end;
      }
    }
  }
  return choice;
}

void AppendCursorStyle(const ScreenRenderer& renderer, CursorStyle style, std::string& out) {
  if (renderer.options.linuxConsole) {
    out += style == CursorStyle::Underline ? "\x1B[?2c" : style == CursorStyle::LowerHalf ? "\x1B[?4c" : "\x1B[?6c";
  } else {
    out += style == CursorStyle::Underline ? "\x1B[3 q" : "\x1B[1 q";
  }
}

// A terminal that cannot hide its cursor shows it where the screen's stands, hidden or not,
// so that it rests in the same place however the frame was drawn.
void DrawCursor(ScreenRenderer& renderer, const ScreenState& screen, std::string& out) {
  if (screen.cursorVisible || !renderer.options.cursorVisibility)
    MoveCursor(renderer, screen, std::clamp(screen.cursorColumn, 1, ScreenColumns),
               std::clamp(screen.cursorRow, 1, ScreenRows), out);
  const int visible = screen.cursorVisible ? 1 : 0;
  if (renderer.cursorVisible != visible && renderer.options.cursorVisibility) out += visible ? "\x1B[?25h" : "\x1B[?25l";
  renderer.cursorVisible = visible;
  if (!screen.cursorVisible) return;
  const CursorStyle style = CursorStyleOfLines(screen.cursorFirstLine, screen.cursorLastLine);
  if (renderer.cursorStyle != style && renderer.options.cursorShape) AppendCursorStyle(renderer, style, out);
  renderer.cursorStyle = style;
}

void EraseScreen(ScreenRenderer& renderer, std::string& out) {
  SetPen(renderer, DefaultPen, out);
  out += "\x1B[H\x1B[J";
  BlankShownCells(renderer, 1, 1, ScreenRows);
  renderer.cursorColumn = 1;
  renderer.cursorRow = 1;
}

// Whether a cell to become a blank of a blank end shows something else now.
bool ErasableChange(const ScreenRenderer& renderer, const ScreenState& screen, const BlankTails& tails) {
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = tails.fromColumn[row - 1]; column <= ScreenColumns; ++column)
      if (!(renderer.cells[row - 1][column - 1] == Target(screen.cells[row - 1][column - 1]))) return true;
  return false;
}


int ChangedCells(const ScreenRenderer& renderer, const ScreenState& screen, const bool (&rowShown)[ScreenRows]) {
  int count = 0;
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns && !rowShown[row]; ++column)
      count += renderer.cells[row][column] == Target(screen.cells[row][column]) ? 0 : 1;
  return count;
}

// Cells that are not default blanks, counted up to limit.
int CellsNotBlank(const ScreenState& screen, int limit) {
  int count = 0;
  for (int row = 0; row < ScreenRows && count < limit; ++row)
    for (const ScreenCell cell : screen.cells[row]) count += IsDefaultBlank(cell) ? 0 : 1;
  return count;
}

}  // namespace

Pen PenOfAttribute(uint8_t attribute, const RendererOptions& options) {
  if (attribute == DefaultAttribute) return DefaultPen;
  const bool blink = options.blink && (attribute & 0x80) != 0;
  if ((attribute & 0x7F) == InverseAttribute && options.reverse) return {39, 49, blink, true};
  if (options.colours == 0) return {39, 49, blink, options.reverse && (attribute & 0x70) != 0};
  const int foreground = attribute & 0x0F;
  const bool bright = (foreground & 8) != 0 && options.colours >= 16;
  return {static_cast<uint8_t>((bright ? 90 : 30) + AnsiColour(foreground & 7)),
          static_cast<uint8_t>(40 + AnsiColour(attribute >> 4 & 7)), blink};
}

CursorStyle CursorStyleOfLines(int firstLine, int lastLine) {
  const bool atBottom = lastLine >= CellLastScanLine - 2;
  if (atBottom && lastLine - firstLine <= 1) return CursorStyle::Underline;
  if (atBottom && firstLine >= CellLastScanLine / 2 - 1) return CursorStyle::LowerHalf;
  return CursorStyle::Block;
}

void StartScreenRenderer(ScreenRenderer& renderer, RendererOptions options) {
  renderer = ScreenRenderer{};
  renderer.options = options;
}

void ForgetTerminalContents(ScreenRenderer& renderer, int columns, int rows) {
  const RendererOptions options = renderer.options;
  StartScreenRenderer(renderer, options);
  renderer.terminalColumns = columns;
  renderer.terminalRows = rows;
}

void RenderScreen(ScreenRenderer& renderer, const ScreenState& screen, std::string& out) {
  if (!renderer.cellsKnown) ClearTerminal(renderer, out);
  // The ways of drawing the frame that may be shorter than cells only: erasing where a
  // changed cell is to be a blank of a blank end, erasing the screen first where fewer cells
  // are to be shown than have changed, and moving rows.
  bool rowShown[ScreenRows];
  int changedRows = 0;
  for (int row = 1; row <= ScreenRows; ++row) {
    rowShown[row - 1] = RowShown(renderer, screen, row);
    changedRows += rowShown[row - 1] ? 0 : 1;
  }
  const BlankTails tails = FindBlankTails(screen);
  const RendererOptions& options = renderer.options;
  const bool erases = options.eraseLine || options.eraseDisplay || options.eraseCharacters;
  const BlankTails* eraseTails = erases ? &tails : nullptr;
  const bool eraseEnds = eraseTails != nullptr && ErasableChange(renderer, screen, tails);
  const bool eraseFirst = options.eraseDisplay && FitsTerminal(renderer) &&
                          CellsNotBlank(screen, changedRows * ScreenColumns) < ChangedCells(renderer, screen, rowShown);
  const ShiftChoice shifts = FitsTerminalWidth(renderer) ? ShiftCandidates(renderer, screen, changedRows)
                                                        : ShiftChoice{};
  if (!eraseEnds && !eraseFirst && shifts.count == 0) {
    DrawCells(renderer, screen, nullptr, out);
    DrawCursor(renderer, screen, out);
    return;
  }
  // Each is drawn in full from the same start, beside cells only, and the shortest is sent.
  struct Drawing {
    ScreenRenderer renderer;
    std::string bytes;
  };
  Drawing best = {renderer, {}};
  DrawCells(best.renderer, screen, nullptr, best.bytes);
  DrawCursor(best.renderer, screen, best.bytes);
  const auto tryDrawing = [&](auto&& prepare) {
    Drawing drawing = {renderer, {}};
    prepare(drawing.renderer, drawing.bytes);
    DrawCells(drawing.renderer, screen, eraseTails, drawing.bytes);
    DrawCursor(drawing.renderer, screen, drawing.bytes);
    if (drawing.bytes.size() < best.bytes.size()) best = std::move(drawing);
  };
  if (eraseEnds) tryDrawing([](ScreenRenderer&, std::string&) {});
  if (eraseFirst) tryDrawing(EraseScreen);
  for (int index = 0; index < shifts.count; ++index) {
    for (const ShiftForm form : ShiftForms) {
      if (!CanShift(renderer, shifts.shifts[index], form)) continue;
      tryDrawing([&](ScreenRenderer& from, std::string& bytes) { ScrollRows(from, screen, shifts.shifts[index], form, bytes); });
    }
  }
  renderer = best.renderer;
  out += best.bytes;
}

void AppendLeavingPosition(const ScreenState& screen, std::string& out) {
  const int cursorRow = std::clamp(screen.cursorRow, 1, ScreenRows);
  int lowestShown = 0;
  for (int row = cursorRow; row <= ScreenRows; ++row) {
    for (const ScreenCell cell : screen.cells[row - 1]) {
      // A blank on a black background shows nothing; a coloured one is a visible bar.
      if (NulAsBlank(cell.character) != 0x20 || (cell.attribute & 0x70) != 0) lowestShown = row;
    }
  }
  if (lowestShown == 0) {
    AppendPosition(out, 1, cursorRow);
    return;
  }
  AppendPosition(out, 1, lowestShown);
  out += '\n';  // on the last row the terminal scrolls up and leaves a blank one
}

bool LocaleIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  const std::string_view name = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  // language_TERRITORY.codeset@modifier; "UTF-8", "utf8" and "UTF_8" name the same set.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (const char character : codeset) {
    if (character != '-' && character != '_') folded += AsciiLower(character);
  }
  return folded == "utf8";
}
