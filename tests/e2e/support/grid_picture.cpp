/*
 * Builds the expected grid screen row by row as raw screen bytes, where a byte's offset gives its
 * column, and turns a grid row into UTF-8 only once it is complete. Ruled lines and boxed lines
 * share one column plan: a label box 2 wide and four cell boxes 18 wide. A grid row starts as the
 * empty frame row, and label, names and operands from the table image are written over its blanks.
 */
#include "support/grid_picture.h"

#include "support/mik_code_page.h"
#include "support/table_image.h"

namespace e2e {

namespace {

constexpr char Vertical = '\xD3';
constexpr char Horizontal = '\xC4';

// A ruled line: left end, 2 x horizontal, the first joint, then three times (18 x
// horizontal, joint), then 18 x horizontal and the right end.
std::string Rule(char left, char joint, char right) {
  std::string line(1, left);
  line += std::string(2, Horizontal);
  line += joint;
  for (int i = 0; i < 3; ++i) line += std::string(18, Horizontal) + joint;
  return line + std::string(18, Horizontal) + right;
}

// Each text must be 18 bytes: 1 + 2 + 1 + 4 * (18 + 1) makes 80, and the bars then line up with
// the joints from Rule.
std::string Boxes(const std::string (&texts)[4]) {
  std::string line = std::string(1, Vertical) + "  " + Vertical;
  for (const std::string& text : texts) line += text + Vertical;
  return line;
}

}  // namespace

std::string FrameBytes(int row) {
  switch (row) {
    case 2: return Rule('\xDA', '\xC2', '\xCF');
    case 3: return Boxes({" +00 = x0/x4/x8/xC", " +01 = x1/x5/x9/xD", " +02 = x2/x6/xA/xE",
                          " +03 = x3/x7/xB/xF"});
    case 4: return Boxes({" name   parms     ", " name   parms     ", " name   parms     ",
                          " name   parms     "});
    case 5: return Rule('\xC3', '\xC5', '\xD4');
    case 24: return Rule('\xC0', '\xC1', '\xD9');
    default: {
      std::string blank(18, ' ');
      return Boxes({blank, blank, blank, blank});
    }
  }
}

std::string TitleRow(int kind) {
  const KindLayout& layout = LayoutOf(kind);
  std::string title = layout.title;
  std::string row(static_cast<std::size_t>(layout.titleWidth) - title.size(), ' ');
  row += title;
  row.resize(80, ' ');
  return row;
}

// top must be a multiple of 4, because BandColumn uses index % 4 and ignores top. With top 0, row
// 7 holds entries 4 to 7 and is labelled 04, or 84 for kind 4.
std::string GridRow(std::string_view image, int kind, int top, int row) {
  std::string bytes = FrameBytes(row);
  int first = top + (row - 6) * 4;
  // Rows past the last entry keep the blank frame, without a label.
  if (first < LayoutOf(kind).entries) {
    bytes.replace(1, 2, TwoHexDigits(first + LayoutOf(kind).numberOffset));
    for (int i = first; i < first + 4; ++i) {
      std::string cell = CellText(EntryName(image, kind, i), EntryOperands(image, kind, i));
      // The cell starts one column after its band, and column c is byte c - 1.
      bytes.replace(static_cast<std::size_t>(BandColumn(i)), 17, cell);
    }
  }
  return MikText(bytes);
}

int BandColumn(int index) { return (index % 4) * 19 + 5; }

int BandRow(int index, int top) { return (index - top) / 4 + 6; }

}  // namespace e2e
