#pragma once
// The grid screen of one table: title, frame, 18 rows of 4 cells, status line.
#include <cstdint>
#include <string_view>

#include "table/table_store.h"

constexpr int PageSize = 72;

struct TableGrid {
  MnemonicEntry* table;  // the shown table's first entry in the store
  uint16_t lastIndex;
  uint16_t numberOffset;
  int16_t topIndex;
};

int CellColumn(int16_t index);
int CellRow(const TableGrid& grid, int16_t index);

void DrawGridScreen(TableGrid& grid, TableKind tableKind);
void DrawPage(TableGrid& grid, int16_t index);
void DrawCell(const TableGrid& grid, int16_t index);
void DrawRowLabel(const TableGrid& grid, int16_t index);
void HighlightCell(const TableGrid& grid, int16_t index);
void UnhighlightCell(const TableGrid& grid, int16_t index);
void ShowStatus(std::string_view text1, std::string_view text2 = {});

constexpr std::string_view IdleStatusText = "Clear, <cr> Edit, cursor keys, <esc> quit";
