/*
 * Builds the 80-byte frame line of a given screen row from constant styles. FrameLineOfRow maps
 * the row to a style, and BuildLine expands it from left to right, one byte per column. Nothing is
 * kept between calls, so rows can be asked for in any order. The cell columns of the table grid
 * depend on the layout produced here.
 */
#include "editor/grid_frame.h"

#include <array>
#include <string_view>

namespace {

constexpr int LabelWidth = 2;

// MIK box-drawing bytes.
constexpr uint8_t TopLeft = 0xDA;
constexpr uint8_t Horizontal = 0xC4;
constexpr uint8_t TopTee = 0xC2;
constexpr uint8_t TopRight = 0xCF;
constexpr uint8_t Vertical = 0xD3;
constexpr uint8_t LeftTee = 0xC3;
constexpr uint8_t Crossing = 0xC5;
constexpr uint8_t RightTee = 0xD4;
constexpr uint8_t BottomLeft = 0xC0;
constexpr uint8_t BottomTee = 0xC1;
constexpr uint8_t BottomRight = 0xD9;
constexpr uint8_t Blank = ' ';

// A line: a left edge, the label space, then four bands each closed by a separator, the
// last by the right edge. Bands without a text are filled with the fill byte.
struct FrameStyle {
  uint8_t left;
  uint8_t fill;
  uint8_t separator;
  uint8_t right;
  // A text that is not empty must supply at least BandWidth (18) characters, because BuildLine
  // reads that many without checking its length.
  std::array<std::string_view, EntriesPerRow> texts;
};

constexpr FrameStyle TopStyle = {TopLeft, Horizontal, TopTee, TopRight, {}};
constexpr FrameStyle NumberHeaderStyle = {
    Vertical, Blank, Vertical, Vertical,
    {" +00 = x0/x4/x8/xC", " +01 = x1/x5/x9/xD", " +02 = x2/x6/xA/xE", " +03 = x3/x7/xB/xF"}};
constexpr std::string_view FieldHeader = " name   parms     ";
constexpr FrameStyle FieldHeaderStyle = {Vertical, Blank, Vertical, Vertical,
                                         {FieldHeader, FieldHeader, FieldHeader, FieldHeader}};
constexpr FrameStyle SeparatorStyle = {LeftTee, Horizontal, Crossing, RightTee, {}};
constexpr FrameStyle GridRowStyle = {Vertical, Blank, Vertical, Vertical, {}};
constexpr FrameStyle BottomStyle = {BottomLeft, Horizontal, BottomTee, BottomRight, {}};

constexpr int TopRow = 2;
constexpr int BottomRow = 24;
// In screen order from TopRow: row 2 takes index 0 and row 5 index 3, which leaves rows 6 to 23
// for the cells.
constexpr std::array<const FrameStyle*, 4> HeaderStyles = {&TopStyle, &NumberHeaderStyle,
                                                           &FieldHeaderStyle, &SeparatorStyle};

// The pieces must fill the line exactly: 1 edge + 2 label + 1 separator + 4 * (18 + 1) = 80
// columns. A wider band or label space would write past the end.
FrameLine BuildLine(const FrameStyle& style) {
  FrameLine line{};
  int column = 0;
  line[column++] = style.left;
  for (int i = 0; i < LabelWidth; ++i) line[column++] = style.fill;
  line[column++] = style.separator;
  for (int band = 0; band < EntriesPerRow; ++band) {
    const std::string_view text = style.texts[band];
    for (int i = 0; i < BandWidth; ++i) {
      line[column++] = text.empty() ? style.fill : static_cast<uint8_t>(text[i]);
    }
    line[column++] = band + 1 < EntriesPerRow ? style.separator : style.right;
  }
  return line;
}

}  // namespace

FrameLine FrameLineOfRow(int row) {
  if (row == BottomRow) return BuildLine(BottomStyle);
  if (row >= TopRow && row < TopRow + static_cast<int>(HeaderStyles.size())) {
    return BuildLine(*HeaderStyles[row - TopRow]);
  }
  return BuildLine(GridRowStyle);
}
