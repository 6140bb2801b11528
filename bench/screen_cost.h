#pragma once
// The fewest bytes a renderer needs to turn one terminal screen into another, worked out
// from the two screens alone: for each changed run of cells the shortest cursor move to it
// (CR and LF among the moves, and CR with the cells before the column written again), the
// SGR change it needs and its glyphs in UTF-8, a run of one glyph as the glyph and REP, a
// run of blanks in the default colours erased in place (ECH), or an erase to the end of the
// row where the rest of it is such blanks; an erase of the whole screen first where that is
// cheaper; then the cursor's final place, shape and visibility. With scrolling, also a
// scroll of a region of rows up or down by any number of rows first (a scroll region, the
// scroll by SU/SD, IL/DL or RI/LF and the region's reset), when that saves more than it
// costs. Each form counts only where the terminal has it (BoundWays). Cells that look the
// same count as unchanged (a blank's foreground is not seen).
#include <vector>

#include "harness/vterm_terminal.h"

struct ShownScreen {
  int columns = 0;
  int rows = 0;
  std::vector<e2e::ShownCell> cells;  // row by row
  e2e::CursorState cursor;
  const e2e::ShownCell& At(int column, int row) const { return cells[(row - 1) * columns + column - 1]; }
};

ShownScreen CaptureScreen(const e2e::VtermTerminal& terminal);
// Changed cells between two screens of the same size.
int ChangedCells(const ShownScreen& before, const ShownScreen& after);

// The drawing state (SGR) a renderer carries from one update to the next: the colours as
// set, before reverse video swaps them.
struct Pen {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
};

// The ways a writer may take beside CUP, CR, LF, BS and the cells: those of the terminal's
// entry (the defaults: xterm's), and whether scrolling is counted at all.
struct BoundWays {
  bool scrolling = true;
  bool columnAddress = true;    // CHA
  bool rowAddress = true;       // VPA
  bool relativeMoves = true;    // CUU, CUD, CUF, CUB
  bool eraseLine = true;        // EL
  bool eraseDisplay = true;     // ED
  bool eraseCharacters = true;  // ECH
  bool repeat = true;           // REP
  bool scrollRegion = true;     // DECSTBM
  bool scrollUpDown = true;     // SU, SD
  bool insertDelete = true;     // IL, DL
  bool reverseIndex = true;     // RI
  bool cursorVisibility = true; // DECTCEM
  bool cursorShape = true;      // DECSCUSR, or the Linux console's form
};

// Fewest bytes from before to after; pen is the state at the start and is left as the
// cheapest update leaves it, so consecutive steps chain.
long FewestUpdateBytes(const ShownScreen& before, const ShownScreen& after, Pen& pen, BoundWays ways = {});
