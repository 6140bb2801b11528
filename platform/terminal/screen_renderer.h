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

struct RendererOptions {
  bool linuxConsole = false;  // cursor shape by CSI ? n c instead of DECSCUSR
  bool erase = true;          // erase in line and display (EL, ED) for default-coloured blanks
  // A VT220's editing: insert and delete line (IL, DL) in a scroll region (DECSTBM) for rows
  // that moved, erase character (ECH) for blanks where erasing the line would reach too far;
  // with it the column or the row alone as a position (CHA, VPA).
  bool editing = true;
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
// inverse 0x70 (the highlight) those colours reversed.
Pen PenOfAttribute(uint8_t attribute);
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
