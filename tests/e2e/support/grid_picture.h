#pragma once
// What the grid screen of a table should look like, built from the table's bytes: the
// frame in MIK box-drawing bytes, row labels and cells, as UTF-8 rows of 80 cells.
#include <string>
#include <string_view>

namespace e2e {

// The 80 screen bytes of a frame row: 2 top, 3 and 4 headers, 5 separator, 24 bottom, and
// any row from 6 to 23 for the empty grid row.
std::string FrameBytes(int row);
// The title row: the title right-aligned so that it ends in its column.
std::string TitleRow(int kind);
// A grid row (6 to 23) of the page that begins at entry top.
std::string GridRow(std::string_view image, int kind, int top, int row);
// Where an entry's highlight band starts on the page that begins at top.
int BandColumn(int index);
int BandRow(int index, int top);

inline constexpr const char* IdleStatus = "Clear, <cr> Edit, cursor keys, <esc> quit";

}  // namespace e2e
