#pragma once
// The emulated PC text screen: 80 x 25 cells of (character byte, attribute byte), written
// straight into memory, and the hardware cursor with its scan lines in a 16-line cell.
#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int CellLastScanLine = 15;

struct ScreenCell {
  uint8_t character;
  uint8_t attribute;
  bool operator==(const ScreenCell&) const = default;
};

struct ScreenState {
  ScreenCell cells[ScreenRows][ScreenColumns];  // [row - 1][column - 1]
  int cursorColumn;                             // 1-based
  int cursorRow;
  int cursorFirstLine;  // 0 .. CellLastScanLine
  int cursorLastLine;
  bool cursorVisible;
  bool operator==(const ScreenState&) const = default;
};

enum WriteMode : uint8_t { CharsOnly, CharsWithAttribute, AttributesOnly };

// Writes count elements of source from (column, row) on, continuing on the next row after
// column 80 and cut at the end of the screen; nothing for count <= 0 or a start off the
// screen. CharsOnly: source holds characters, attributes stay. CharsWithAttribute: source
// holds characters, each cell gets background * 16 + (foreground & 0x0F). AttributesOnly:
// source holds attribute bytes, characters stay.
void WriteScreen(int column, int row, const void* source, int count, uint8_t foreground,
                 uint8_t background, WriteMode mode);
// Sets the attribute of count cells to background * 16 + (foreground & 0x0F); clips as WriteScreen.
void SetScreenAttributes(int column, int row, int count, uint8_t foreground, uint8_t background);

void ReadCursor(int& column, int& row, int& firstLine, int& lastLine);
bool CursorVisible();
void SetCursorPosition(int column, int row);  // a position off the screen is ignored
void SetCursorLines(int firstLine, int lastLine);
void SetCursorHidden(bool hidden);

enum CursorKind : uint8_t {
  UnderlineCursor = 0,
  TopLineCursor = 1,
  BlockCursor = 2,
  LowerHalfCursor = 3,
  UpperHalfCursor = 4,
  MiddleCursor = 5,
  HiddenCursor = 6,
  VisibleCursor = 7,
};
// Kinds 0-5 set the shape only, 6 and 7 the visibility only; 8 and above change nothing.
void SetCursorKind(uint8_t kind);

// The screen memory as a whole, for the display backends and for tests.
const ScreenState& CurrentScreen();
// Counts every change of the screen or the cursor, so a backend can skip an unchanged frame.
uint64_t ScreenGeneration();
// Back to the state at power-on: blanks in attribute 0x07, cursor at (1, 1), visible underline.
void ResetScreen();
// Moves rows 2-25 up by one and blanks row 25 in the given attribute (the console's scroll).
void ScrollScreenUp(uint8_t attribute);
