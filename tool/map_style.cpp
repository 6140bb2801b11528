#include "tool/map_style.h"

#include <cmath>

#include "platform/text/text.h"

const MapGeometry Geometry = {60, 8, 30, 16, 28, 72, 50};

namespace {

constexpr double GoldenAngle = 137.508;
constexpr double Saturation = 0.62;
constexpr double Lightness = 0.80;

std::string Px(int value) { return std::to_string(value) + "px"; }

}  // namespace

std::string MapStyleSheet() {
  const MapGeometry& g = Geometry;
  return "*{box-sizing:border-box}\n"
         "body{margin:0;font:11px/13px \"DejaVu Sans Mono\",monospace;color:#111;background:#fff}\n"
         "header{height:" + Px(g.headerHeight) + ";overflow:hidden;padding:6px " + Px(g.sectionPadding) +
         ";white-space:nowrap}\n"
         "h1{margin:0;font-size:16px;line-height:24px;overflow:hidden;text-overflow:ellipsis}\n"
         "header p{margin:0;line-height:18px;overflow:hidden;text-overflow:ellipsis}\n"
         ".changes{font-weight:bold;color:#b00}\n"
         "section{padding:0 " + Px(g.sectionPadding) + " 8px}\n"
         "h2{margin:0;height:" + Px(g.headingHeight) + ";font-size:14px;line-height:" + Px(g.headingHeight) +
         ";white-space:nowrap;overflow:hidden}\n"
         "table{border-collapse:separate;border-spacing:0;table-layout:fixed}\n"
         "th{font-weight:normal;color:#555;padding:0}\n"
         "thead th{height:" + Px(g.columnHeadHeight) + ";line-height:" + Px(g.columnHeadHeight) + "}\n"
         "th.row{width:" + Px(g.rowHeadWidth) + ";text-align:right;padding-right:4px}\n"
         "td.cell{width:" + Px(g.cellWidth) + ";height:" + Px(g.cellHeight) +
         ";padding:0;border:1px solid #999;vertical-align:top;overflow:hidden}\n"
         ".in{width:" + Px(g.cellWidth - 2) + ";height:" + Px(g.cellHeight - 2) + ";padding:1px 3px;overflow:hidden}\n"
         ".op{color:#555;height:11px;line-height:11px;font-size:10px}\n"
         ".nm{font-weight:bold;white-space:pre;height:13px;line-height:13px;overflow:hidden}\n"
         ".kd,.old{white-space:pre;height:11px;line-height:11px;font-size:10px;overflow:hidden}\n"
         ".old{color:#b00}\n"
         "td.free{background:#fff;border-style:dashed;border-color:#bbb}\n"
         "td.free .nm,td.free .op{color:#999;font-weight:normal}\n"
         "td.changed{outline:3px solid #d00;outline-offset:-3px}\n"
         "ul.legend{list-style:none;margin:6px 0 0;padding:0;display:flex;flex-wrap:wrap}\n"
         "ul.legend li{height:20px;line-height:20px;margin-right:14px;white-space:pre}\n"
         ".sw{display:inline-block;width:36px;height:14px;vertical-align:-3px;border:1px solid #999;margin-right:4px}\n"
         ".sw.free{border-style:dashed;border-color:#bbb;background:#fff}\n"
         ".sw.was{outline:3px solid #d00;outline-offset:-3px;background:#fff}\n"
         "@page{size:landscape;margin:8mm}\n"
         "@media print{body{zoom:.72}header{height:auto}section{break-inside:avoid}"
         "section+section{break-before:page}}\n";
}

std::string SignatureColour(int rank) {
  const double hue = std::fmod(rank * GoldenAngle, 360.0) / 60.0;
  const double chroma = (1 - std::fabs(2 * Lightness - 1)) * Saturation;
  const double second = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
  const double rgbBySector[6][3] = {{chroma, second, 0}, {second, chroma, 0}, {0, chroma, second},
                                    {0, second, chroma}, {second, 0, chroma}, {chroma, 0, second}};
  const double* rgb = rgbBySector[static_cast<int>(hue) % 6];
  const double lift = Lightness - chroma / 2;
  std::string colour = "#";
  for (int channel = 0; channel < 3; ++channel)
    colour += HexText(static_cast<uint32_t>(std::lround((rgb[channel] + lift) * 255)), 1).View();
  return colour;
}
