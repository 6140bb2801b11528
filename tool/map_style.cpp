/*
 * Gives each operand signature its fill and writes the page's CSS. FillOfSignature looks the
 * signature up in a fixed table and falls back to a marked grey; MapStyleSheet puts the size
 * constants into the fixed rules and then adds one fill rule for each signature flagged by its
 * caller. No state is kept between calls. The class names must match those that map_page.cpp
 * writes into the cells and the legend, as nothing else ties the two together.
 */
#include "tool/map_style.h"

#include <algorithm>
#include <iterator>

#include "platform/text/text.h"

namespace {

// operands holds the first kind in its high nibble and the second in its low one: 0x12 is first
// kind 1, second kind 2. rgb is 0xRRGGBB.
struct SignatureColour {
  uint8_t operands;
  uint32_t rgb;
};

// Rows by the first kind (none, byte, Dwrd, word, big, set, rel, rel+, rel-, ASM, spec),
// columns by the second in the same order. Light, so black text reads on each; apart from
// each other by at least 7 in CIELAB, the single kinds by far more; no grey but "no
// operands", so the marked grey of an unnamed code and the white of a free cell stay apart.
constexpr SignatureColour SignatureColours[] = {
    {0x00, 0xE0E0E0}, {0x01, 0xDCBEDC}, {0x02, 0x96BEFA}, {0x03, 0xD2BEA0}, {0x04, 0xBEB4FA}, {0x05, 0x78DCA0},
    {0x06, 0xE6B4E6}, {0x07, 0xFAAAF0}, {0x08, 0xD2F096}, {0x0A, 0xF0AA82}, {0x0F, 0xFABEE6},
    {0x10, 0x78C882}, {0x11, 0xD2B48C}, {0x12, 0x78FAD2}, {0x13, 0xAAF0FA}, {0x14, 0xDCAAFA}, {0x15, 0xBEBE64},
    {0x16, 0x96BEDC}, {0x17, 0xDCAAB4}, {0x18, 0xAABEA0}, {0x1A, 0xBEF0D2}, {0x1F, 0xFAAA78},
    {0x20, 0xFA96D2}, {0x21, 0x00D2BE}, {0x22, 0xBEF0A0}, {0x23, 0x3CC8DC}, {0x24, 0xFAD2BE}, {0x25, 0xFADCA0},
    {0x26, 0xFAA0B4}, {0x27, 0x82F0E6}, {0x28, 0xA0D2A0}, {0x2A, 0xF0E68C}, {0x2F, 0xBEB4D2},
    {0x30, 0xF0BE6E}, {0x31, 0x96C8C8}, {0x32, 0x78BEFA}, {0x33, 0xB4BE82}, {0x34, 0x5AD2A0}, {0x35, 0xA0C878},
    {0x36, 0xF0AAD2}, {0x37, 0x96F0B4}, {0x38, 0xD2BEFA}, {0x3A, 0xC8DCFA}, {0x3F, 0x82DCFA},
    {0x40, 0x00F0FA}, {0x41, 0xF0B496}, {0x42, 0xDCD2B4}, {0x43, 0xB4C8FA}, {0x44, 0xD2BE78}, {0x45, 0x32D2D2},
    {0x46, 0xFABEFA}, {0x47, 0xC8DC82}, {0x48, 0x8CE6C8}, {0x4A, 0x50FAE6}, {0x4F, 0xC8DCB4},
    {0x50, 0xA0B4FA}, {0x51, 0xFAB4B4}, {0x52, 0x78D2D2}, {0x53, 0xFAC8DC}, {0x54, 0xDCB4AA}, {0x55, 0xAAE6DC},
    {0x56, 0x78C8A0}, {0x57, 0xC8F0B4}, {0x58, 0xD2C896}, {0x5A, 0xD2AAD2}, {0x5F, 0x64E6F0},
    {0x60, 0xFAA096}, {0x61, 0xF0BE8C}, {0x62, 0xA0D2B4}, {0x63, 0xDCD2FA}, {0x64, 0xE6A0DC}, {0x65, 0xFAA082},
    {0x66, 0xAADCF0}, {0x67, 0xFADCB4}, {0x68, 0xF0D282}, {0x6A, 0xFAC8C8}, {0x6F, 0x00DCFA},
    {0x70, 0xDCE6AA}, {0x71, 0x5AD2B4}, {0x72, 0xFAB4C8}, {0x73, 0xD2D28C}, {0x74, 0x96D2FA}, {0x75, 0xA0DC96},
    {0x76, 0xBEDC96}, {0x77, 0x82C8DC}, {0x78, 0xF0E6B4}, {0x7A, 0xD2AAE6}, {0x7F, 0x64E6D2},
    {0x80, 0x3CC8FA}, {0x81, 0xFADCFA}, {0x82, 0xF0E6A0}, {0x83, 0xD2BE64}, {0x84, 0xB4B4E6}, {0x85, 0x0AE6DC},
    {0x86, 0x6EC8F0}, {0x87, 0xAAF0BE}, {0x88, 0x64FAFA}, {0x8A, 0xE6C896}, {0x8F, 0x8CDCAA},
    {0xA0, 0x78C8B4}, {0xA1, 0x5AC8BE}, {0xA2, 0xAAC88C}, {0xA3, 0x8CC88C}, {0xA4, 0xF0B478}, {0xA5, 0xFAA0C8},
    {0xA6, 0x96F0F0}, {0xA7, 0xB4DCC8}, {0xA8, 0x28D2FA}, {0xAA, 0xE6B4D2}, {0xAF, 0xDCB46E},
    {0xF0, 0xF0C8F0}, {0xF1, 0xB4C878}, {0xF2, 0xE6BEA0}, {0xF3, 0x96DCC8}, {0xF4, 0x6EDCF0}, {0xF5, 0xBEBEA0},
    {0xF6, 0xDCE696}, {0xF7, 0x78E6BE}, {0xF8, 0x8CDCE6}, {0xFA, 0xE6AAA0}, {0xFF, 0x5AC8E6},
};

constexpr uint32_t UnnamedFill = 0xC8C8C8;
// Clear for 5 px, then dark for 2, repeating each 7 px; the clear part lets the fill below show.
constexpr const char* UnnamedStripes = "repeating-linear-gradient(135deg,transparent 0 5px,#8c8c8c 5px 7px)";

std::string ColourText(uint32_t rgb) {
  std::string text = "#";
  // Takes red, green and blue in turn: 0x00D2BE gives the bytes 00, D2 and BE, and two digits per
  // byte keep the leading zeros CSS needs.
  for (const int shift : {16, 8, 0}) text += HexText((rgb >> shift) & 0xFF, 1).View();
  return text;
}

// Case matters too: class names in a page with this doctype are matched exactly, so the result has
// to agree with Hex2 in map_page.cpp.
std::string Hex2(int value) { return std::string(HexText(static_cast<uint32_t>(value), 1).View()); }

// Every size of the page in CSS pixels. Wide windows show a cell's kinds and old entry;
// below WideWindow a cell shrinks to its opcode and name, so that 16 columns and the row
// labels fit in 800 px.
constexpr int RowHeadWidth = 22;
// The matrix stops growing at 22 + 16 * 72 = 1174 px, and each cell is then 72 px wide.
constexpr int WidestCell = 72;
// The media query ends one pixel lower, at 1039 px, so a window of exactly 1040 px still gets the
// wide cells. At 800 px, less 8 for the section's padding and 22 for the labels, 770 px leave
// about 48 for each cell.
constexpr int WideWindow = 1040;

std::string Px(int value) { return std::to_string(value) + "px"; }

}  // namespace

SignatureFill FillOfSignature(uint8_t operands) {
  // The order of the table does not matter. A signature such as 0x09, whose second kind has no
  // colour, is not found and falls to the grey.
  const auto* found = std::find_if(std::begin(SignatureColours), std::end(SignatureColours),
                                   [operands](const SignatureColour& colour) { return colour.operands == operands; });
  if (found == std::end(SignatureColours)) return {UnnamedFill, true};
  return {found->rgb, false};
}

std::string MapStyleSheet(const bool (&signatureUsed)[256]) {
  // Order counts among rules of equal weight: td.free has to follow td.cell to turn its border
  // dashed, and so does the media query that lowers its height. The heights fit exactly: a wide
  // cell's 50 px less two borders is 48, filled by 11 + 13 + 11 + 11 for its four lines and 2 of
  // padding.
  std::string css =
      "*{box-sizing:border-box}\n"
      "body{margin:0;font:11px/13px \"DejaVu Sans Mono\",monospace;color:#111;background:#fff;"
      "-webkit-print-color-adjust:exact;print-color-adjust:exact}\n"
      "header{padding:6px 4px}\n"
      "h1{margin:0;font-size:16px;line-height:24px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}\n"
      "header p{margin:0;line-height:18px}\n"
      ".changes{font-weight:bold}\n"
      "section{padding:0 4px 8px}\n"
      "h2{margin:0;font-size:14px;line-height:28px;white-space:nowrap;overflow:hidden}\n"
      "table.matrix{width:100%;max-width:" + Px(RowHeadWidth + 16 * WidestCell) +
      ";border-collapse:separate;border-spacing:0;table-layout:fixed}\n"
      "col.rh{width:" + Px(RowHeadWidth) + "}\n"
      "th{font-weight:normal;color:#555;padding:0;line-height:16px}\n"
      "th.row{text-align:right;padding-right:3px}\n"
      "td.cell{height:50px;padding:0;border:1px solid #999;vertical-align:top;overflow:hidden}\n"
      ".in{position:relative;height:48px;padding:1px 3px;overflow:hidden}\n"
      ".op{color:#444;height:11px;line-height:11px;font-size:10px}\n"
      ".nm{font-weight:bold;white-space:pre;height:13px;line-height:13px;overflow:hidden}\n"
      ".kd,.old{white-space:pre;height:11px;line-height:11px;font-size:10px;overflow:hidden}\n"
      ".old{font-style:italic}\n"
      "@media (max-width:" + Px(WideWindow - 1) + "){td.cell{height:30px}.in{height:28px;padding:1px}"
      ".kd,.old{display:none}.nm{font-size:10px;letter-spacing:-.3px}}\n"
      "td.free,.sw.free{background:#fff;border-style:dashed;border-color:#bbb}\n"
      "td.free .nm,td.free .op{color:#888;font-weight:normal}\n"
      // Black and doubled: no fill is dark, and two lines still tell on a grey print.
      "td.changed,.sw.was{outline:5px double #000;outline-offset:-5px}\n"
      ".fm{position:absolute;top:1px;right:1px;width:13px;height:13px;border-radius:7px;background:#000;color:#fff;"
      "font:bold 10px/13px sans-serif;text-align:center}\n"
      ".sw .fm{position:static;display:block;margin:0 auto}\n"
      "ul.legend{list-style:none;margin:0 0 6px;padding:0;display:flex;flex-wrap:wrap}\n"
      "ul.legend li{height:20px;line-height:20px;margin-right:14px;white-space:pre}\n"
      ".sw{display:inline-block;width:36px;height:14px;vertical-align:-3px;border:1px solid #999;margin-right:4px}\n"
      ".sw.was,.sw.fd{background:#fff}\n"
      "ol.findings{margin:6px 0 0;padding:0 0 0 4px;list-style:none}\n"
      "ol.findings li{white-space:pre-wrap}\n"
      "@page{size:landscape;margin:8mm}\n"
      "@media print{body{zoom:.72}section{break-inside:avoid}section+section{break-before:page}}\n";
  for (int operands = 0; operands < 256; ++operands) {
    if (!signatureUsed[operands]) continue;
    const SignatureFill fill = FillOfSignature(static_cast<uint8_t>(operands));
    // Signature 0x33 becomes class k33 with the fill B4BE82.
    css += ".k" + Hex2(operands) + "{background:" + ColourText(fill.rgb);
    // Has to follow background, since that shorthand resets background-image and would wipe the
    // stripes out.
    if (fill.marked) css += std::string(";background-image:") + UnnamedStripes;
    css += "}\n";
  }
  return css;
}
