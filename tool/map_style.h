#pragma once
// How the map looks: its style sheet and the colour of each operand signature.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Fixed sizes in CSS pixels, so that every cell stands where the geometry says, whatever
// the font: the matrices start under a header of HeaderHeight, each under a heading and a
// row of column numbers.
struct MapGeometry {
  int headerHeight;
  int sectionPadding;
  int headingHeight;
  int columnHeadHeight;
  int rowHeadWidth;
  int cellWidth;
  int cellHeight;
};
extern const MapGeometry Geometry;

// The style sheet, every size from Geometry.
std::string MapStyleSheet();
// "#RRGGBB" for the signature of rank `rank` among the signatures a page uses: hues a
// golden angle apart, light enough for black text.
std::string SignatureColour(int rank);
