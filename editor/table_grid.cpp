#include "editor/table_grid.h"

#include <string>

#include "editor/grid_frame.h"
#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/screen.h"
#include "platform/text/text.h"

namespace {

constexpr int FirstGridRow = 6;
constexpr int LastFrameRow = 24;
constexpr int StatusRow = 25;
constexpr int RowLabelColumn = 2;
constexpr int OperandColumns = 9;
constexpr uint8_t Black = 0;
constexpr uint8_t LightGrey = 7;
// The column each table kind's title ends in, right-aligned.
constexpr int TitleEndColumns[TableKindCount] = {50, 48, 50, 50};

// Index arithmetic is done in 32 bits so that no sum or comparison wraps.
int32_t RowStart(int32_t index) { return index - index % EntriesPerRow; }

// The operand text of a cell: labels are counted by their length, so a label that begins
// with the bell (which takes no column) ends the cell one column early.
std::string OperandText(uint8_t operands) {
  const int first = operands >> 4;
  const int second = operands & 0x0F;
  if (first == 0) return std::string(OperandColumns, ' ');
  std::string text(OperandLabels[first].View());
  if (second != 0) {
    text += ',';
    text += OperandLabels[second].View();
  }
  const int fill = OperandColumns - static_cast<int>(text.size());
  if (fill > 0) text.append(fill, ' ');
  return text;
}

}  // namespace

int CellColumn(int16_t index) { return (index % EntriesPerRow) * (BandWidth + 1) + 6; }

int CellRow(const TableGrid& grid, int16_t index) {
  return (int32_t{index} - grid.topIndex) / EntriesPerRow + FirstGridRow;
}

void DrawGridScreen(TableGrid& grid, TableKind tableKind) {
  const TableLayout& layout = LayoutOf(tableKind);
  grid.table = FirstEntryOf(tableKind);
  grid.lastIndex = layout.lastIndex;
  grid.numberOffset = layout.numberOffset;
  grid.topIndex = 0;
  ClearScreen();
  WriteTextRight(layout.title, TitleEndColumns[tableKind.number - 1]);
  WriteLineEnd();
  for (int row = 2; row <= LastFrameRow; ++row) {
    const FrameLine line = FrameLineOfRow(row);
    WriteScreen(1, row, line.data(), ScreenColumns, LightGrey, Black, CharsOnly);
  }
  ShowStatus(IdleStatusText);
  DrawPage(grid, 0);
}

void DrawPage(TableGrid& grid, int16_t index) {
  const int32_t lastIndex = grid.lastIndex;
  int32_t top = index < 0 ? 0 : RowStart(index);
  if (top + PageSize > lastIndex) top = lastIndex - (PageSize - 1);
  if (top < 0) top = 0;
  grid.topIndex = static_cast<int16_t>(top);
  for (int32_t i = top; i <= lastIndex && i < top + PageSize; ++i) {
    if (i % EntriesPerRow == 0) DrawRowLabel(grid, static_cast<int16_t>(i));
    DrawCell(grid, static_cast<int16_t>(i));
  }
}

// A damaged or foreign table file may hold control bytes in a name: they are shown as
// glyphs, never obeyed, while the operand text keeps its bells.
void DrawCell(const TableGrid& grid, int16_t index) {
  const MnemonicEntry& entry = grid.table[index];
  MoveCursor(CellColumn(index), CellRow(grid, index));
  WriteGlyphs(std::string_view(entry.name, sizeof entry.name));
  WriteText(' ' + OperandText(entry.operands));
}

void DrawRowLabel(const TableGrid& grid, int16_t index) {
  MoveCursor(RowLabelColumn, CellRow(grid, index));
  WriteText(HexText(static_cast<uint32_t>(int32_t{index} + grid.numberOffset), 1).View());
}

void HighlightCell(const TableGrid& grid, int16_t index) {
  SetScreenAttributes(CellColumn(index) - 1, CellRow(grid, index), BandWidth, Black, LightGrey);
}

void UnhighlightCell(const TableGrid& grid, int16_t index) {
  SetScreenAttributes(CellColumn(index) - 1, CellRow(grid, index), BandWidth, LightGrey, Black);
}

void ShowStatus(std::string_view text1, std::string_view text2) {
  MoveCursor(1, StatusRow);
  WriteText(text1);
  WriteText(text2);
  ClearToEndOfLine();
}
