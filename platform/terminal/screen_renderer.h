#pragma once
// Turns the emulated screen into the bytes that bring a terminal from what it shows to
// that screen: only changed cells, colour changes as deltas, the cheapest cursor moves,
// every screen byte as its MIK glyph in UTF-8 (never raw). Where cheaper, blanks in the
// default colours are erased and rows that moved are scrolled; of the ways to draw a frame
// the shortest is sent. Pure: it appends to a string.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/emulated_pc/screen.h"

// The controls the terminal takes, beside CUP, CR, LF, BS, SGR 0 and clearing the screen,
// which every terminal here has; the defaults are those of xterm.
struct RendererOptions {
  bool linuxConsole = false;  // cursor shape by CSI ? n c instead of DECSCUSR
  bool cursorShape = true;    // the cursor's shape can be set (DECSCUSR or the console's form)
  bool cursorVisibility = true;  // DECTCEM: CSI ? 25 l / h
  bool columnAddress = true;  // CHA: CSI n G
  bool rowAddress = true;     // VPA: CSI n d
  bool forward = true;        // CUF: CSI n C
  bool back = true;           // CUB: CSI n D
  bool up = true;             // CUU: CSI n A
  bool down = true;           // CUD: CSI n B
  // Erases for default-coloured blanks: to the end of the line, of the screen, and cells
  // in place.
  bool eraseLine = true;        // EL: CSI K
  bool eraseDisplay = true;     // ED: CSI J
  bool eraseCharacters = true;  // ECH: CSI n X
  // Rows that moved are moved by the terminal: insert and delete line, one or counted, or
  // a scroll region and its reverse index and line feed.
  bool insertLine = true;    // IL1: CSI L
  bool deleteLine = true;    // DL1: CSI M
  bool insertLines = true;   // IL: CSI n L
  bool deleteLines = true;   // DL: CSI n M
  bool scrollRegion = true;  // DECSTBM: CSI t ; b r
  bool reverseIndex = true;  // RI: ESC M
  bool repeat = true;        // REP: a glyph, then CSI n b for n more of it
  // The pen: 0 colours (then the highlight is reverse video), 8, or 16 (bright foregrounds).
  int colours = 16;
  bool reverse = true;  // SGR 7
  bool blink = true;    // SGR 5
};

// The terminal's colour state as SGR codes.
struct Pen {
  uint8_t foreground;  // 39, 30-37 or 90-97
  uint8_t background;  // 49 or 40-47
  bool blink;
  bool reverse = false;  // the colours swapped: only with the default ones
  bool operator==(const Pen&) const = default;
};

enum class CursorStyle : uint8_t { Unknown, Underline, LowerHalf, Block };

// What the terminal shows, as far as the renderer has told it.
struct ScreenRenderer {
  RendererOptions options;
  // Erasing and moving rows act on the terminal's whole width (and ED on all its rows), so
  // a larger terminal limits them to what stays inside the screen.
  int terminalColumns = ScreenColumns;
  int terminalRows = ScreenRows;
  bool cellsKnown = false;  // false: the next frame clears the terminal and draws whole
  ScreenCell cells[ScreenRows][ScreenColumns] = {};  // 0x00 kept as 0x20: both show blank
  int cursorColumn = 0;  // 0: column unknown
  int cursorRow = 0;     // 0: row unknown (a CR LF needs only the row)
  bool penKnown = false;
  Pen pen = {};
  int cursorVisible = -1;  // -1 unknown
  CursorStyle cursorStyle = CursorStyle::Unknown;
};

void StartScreenRenderer(ScreenRenderer& renderer, RendererOptions options);
// The terminal's contents are no longer known (after a stop, a resize or other output); its
// size is as given (the screen's own when it cannot tell).
void ForgetTerminalContents(ScreenRenderer& renderer, int columns, int rows);
// Appends what brings the terminal to the screen; nothing when it already shows it.
void RenderScreen(ScreenRenderer& renderer, const ScreenState& screen, std::string& out);
// The PC colours of an attribute; 0x07 is the terminal's own default colours, and its
// inverse 0x70 (the highlight) those colours reversed. With fewer colours the bright
// foregrounds are the plain ones; without colours a cell on any background but black is
// shown reversed; without reverse video the highlight takes black on light grey.
Pen PenOfAttribute(uint8_t attribute, const RendererOptions& options = {});
// The cursor shape a terminal can show for the scan lines of a 16-line cell.
CursorStyle CursorStyleOfLines(int firstLine, int lastLine);
// The cursor move that hands the terminal back: to the screen's cursor when nothing is
// shown from its row down, else to the start of a new row below the lowest row shown from
// there on, so that what follows (the shell's prompt) starts on a line of its own.
void AppendLeavingPosition(const ScreenState& screen, std::string& out);
// Whether the locale that the environment names (LC_ALL, else LC_CTYPE, else LANG; unset
// or empty ones are passed as empty) has UTF-8 as its character set. A terminal of any
// other locale shows the UTF-8 output as bytes of its own set until asked for UTF-8.
bool LocaleIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);
