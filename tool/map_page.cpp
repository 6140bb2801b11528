/*
 * Builds the map page as one string of HTML. MapPage first fills a PageContext with the free flags
 * and the findings, which the later steps only read; the style sheet, header and sections are then
 * appended in page order. Each section counts its own table before it writes the heading and
 * legend, since both stand above the matrix and need the totals. Names, notation, messages and
 * file names go through HTML escaping on their way into the page, while class names and ids are
 * built from numbers and literals and go in as they are.
 */
#include "tool/map_page.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/text/safe_text.h"
#include "table/entry_name.h"
#include "table/listing_notation.h"
#include "tool/byte_replacement.h"
#include "tool/map_style.h"
#include "tool/table_entries.h"
#include "tool/table_findings.h"

namespace {

// The low nibble picks the column. AppendMatrix's col span of 16 and the width sum in
// map_style.cpp repeat this number, so they change together.
constexpr int Columns = 16;
// Enough for a page of long names, so the text grows without copies.
constexpr std::size_t ExpectedSize = 256 * 1024;

constexpr ByteReplacement HtmlEscapes[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}};

// UTF-8 text as HTML text or an attribute's value, added to html.
void AppendHtml(std::string& html, std::string_view text) { AppendReplaced(html, text, HtmlEscapes); }

std::string Html(std::string_view text) {
  std::string html;
  AppendHtml(html, text);
  return html;
}

// A name's bytes as the PC screen shows them, escaped: no byte of a table becomes markup.
void AppendNameHtml(std::string& html, const MnemonicEntry& entry) { AppendHtml(html, MikText(TrimmedName(entry))); }

// Two digits, which callers depend on: the row labels cut the first off with substr(1), and class
// names keep both.
std::string Hex2(int value) { return HexText(static_cast<uint32_t>(value), 1).String(); }

// Which entries are free, worked out once for the page's many questions.
using FreeFlags = std::array<bool, StoreEntryCount>;

FreeFlags FreeEntries(const TableImage& image) {
  FreeFlags free = {};
  for (int position = 0; position < StoreEntryCount; ++position) free[position] = IsFreeEntry(image, position);
  return free;
}

// map_style.cpp builds the selector for this class on its own; a different spelling here would
// leave cells and legend swatches without their fill.
std::string SignatureClass(uint8_t operands) { return "k" + Hex2(operands); }

// Refers to the caller's tables without owning them, so both must outlive it. old is nullptr when
// there is nothing to compare with, and findings is indexed by table number less one, as numbers
// start at 1.
struct PageContext {
  const TableImage& image;
  const TableImage* old;
  FreeFlags free;
  std::vector<Finding> findings[TableKindCount];  // check's, by table
  std::array<bool, StoreEntryCount> hasFinding;
};

void FindFindings(PageContext& page) {
  page.hasFinding = {};
  for (const TableKind tableKind : TableKinds) {
    page.findings[tableKind.number - 1] = FindingsOfTable(page.image, tableKind);
    // An entry with several findings gets one mark, so the legend's count of findings can exceed
    // the marked cells.
    for (const Finding& finding : page.findings[tableKind.number - 1]) page.hasFinding[finding.position] = true;
  }
}

// The null test comes first, so callers may ask without an older table and get false.
bool IsChanged(const PageContext& page, int position) {
  return page.old != nullptr && !(page.old->entries[position] == page.image.entries[position]);
}

// The signature of every entry that is not free, for the page's style rules.
void MarkSignaturesInUse(const PageContext& page, bool (&used)[256]) {
  std::fill(std::begin(used), std::end(used), false);
  for (int position = 0; position < StoreEntryCount; ++position)
    if (!page.free[position]) used[page.image.entries[position].operands] = true;
}

// Needs page.old to be set; AppendCellHtml calls it just for changed entries, and without an older
// table there are none.
void AppendOldEntryHtml(std::string& html, const PageContext& page, int position) {
  if (IsFreeEntry(*page.old, position)) {
    html += "was free";
    return;
  }
  const MnemonicEntry& old = page.old->entries[position];
  html += "was ";
  AppendNameHtml(html, old);
  const std::string operandKinds = OperandKindsNotation(old.operands);
  if (operandKinds.empty()) return;
  html += ' ';
  AppendHtml(html, operandKinds);
}

// Written straight into the page: 576 cells of temporaries cost more than the rest of it.
void AppendCellHtml(std::string& html, const PageContext& page, int position) {
  const MnemonicEntry& entry = page.image.entries[position];
  const EntryPlace place = PlaceOfEntry(position);
  const bool changed = IsChanged(page, position);
  const auto number = static_cast<uint32_t>(OpcodeOfPosition(position));
  // Two characters with no terminating zero, so both appends below pass the length.
  const char opcode[2] = {HexDigit(number >> 4), HexDigit(number)};
  html += "<td id=\"c";
  // Works for a one-digit table number: table 2 with the digits 3F gives the id c2-3F.
  html += static_cast<char>('0' + place.tableKind.number);
  html += '-';
  html.append(opcode, sizeof opcode);
  html += "\" class=\"cell ";
  // A free cell takes no signature class, so an operands byte it may still hold does not colour
  // it.
  html += page.free[position] ? std::string("free") : SignatureClass(entry.operands);
  if (changed) html += " changed";
  if (page.hasFinding[position]) html += " finding";
  html += "\"><div class=\"in\"><div class=\"op\">";
  html.append(opcode, sizeof opcode);
  html += "</div>";
  if (page.hasFinding[position]) html += "<div class=\"fm\">!</div>";
  html += "<div class=\"nm\">";
  AppendNameHtml(html, entry);
  html += "</div><div class=\"kd\">";
  AppendHtml(html, OperandKindsNotation(entry.operands));
  html += "</div>";
  if (changed) {
    html += "<div class=\"old\">";
    AppendOldEntryHtml(html, page, position);
    html += "</div>";
  }
  html += "</div></td>";
}

// free and bySignature together add up to the table's entry count; changed is counted apart from
// them, as an entry can be both changed and free.
struct TableCounts {
  int free = 0;
  int changed = 0;
  std::array<int, 256> bySignature = {};
};

TableCounts CountTable(const PageContext& page, TableKind tableKind) {
  TableCounts counts;
  const int first = FirstPositionOf(tableKind);
  for (int position = first; position < first + LayoutOf(tableKind).entryCount; ++position) {
    if (page.free[position])
      ++counts.free;
    else
      ++counts.bySignature[page.image.entries[position].operands];
    if (IsChanged(page, position)) ++counts.changed;
  }
  return counts;
}

std::string SignatureText(uint8_t operands) {
  if (operands == 0) return "no operands";
  return OperandKindsNotation(operands) + (FillOfSignature(operands).marked ? " (unnamed kind)" : "");
}

// Escapes text alone: swatchClass and swatch go in as markup, so a caller must not pass them
// anything read from a table.
std::string LegendLine(const std::string& swatchClass, const std::string& swatch, const std::string& text, int count) {
  return "<li><span class=\"sw " + swatchClass + "\">" + swatch + "</span>" + Html(text) + ": " +
         std::to_string(count) + "</li>";
}

// Above the matrix, so that the first screen explains its colours.
std::string LegendHtml(const PageContext& page, const TableCounts& counts, int findings) {
  std::string html = "<ul class=\"legend\">";
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int operands = 0; operands < 256; ++operands)
    if (counts.bySignature[operands] > 0)
      html += LegendLine(SignatureClass(static_cast<uint8_t>(operands)), "", SignatureText(static_cast<uint8_t>(operands)),
                         counts.bySignature[operands]);
  html += LegendLine("free", "", "free", counts.free);
  if (page.old != nullptr) html += LegendLine("was", "", "changed", counts.changed);
  html += LegendLine("fd", "<span class=\"fm\">!</span>", "check finding", findings);
  return html + "</ul>\n";
}

void AppendMatrix(std::string& html, const PageContext& page, TableKind tableKind) {
  const TableLayout& layout = LayoutOf(tableKind);
  html += "<table class=\"matrix\"><colgroup><col class=\"rh\"><col span=\"16\"></colgroup><thead><tr><th></th>";
  for (int column = 0; column < Columns; ++column) html += "<th>" + HexText(column, 1).String().substr(1) + "</th>";
  html += "</tr></thead><tbody>\n";
  const int first = FirstPositionOf(tableKind);
  // Entries beyond the last full row of 16 would not be drawn, so entryCount has to be a multiple
  // of 16.
  for (int row = 0; row < layout.entryCount / Columns; ++row) {
    // With a numberOffset of 0x40, row 2 is 4 + 2 = 6, Hex2 gives 06 and the label is 6.
    html += "<tr><th class=\"row\">" + Hex2((layout.numberOffset >> 4) + row).substr(1) + "</th>";
    for (int column = 0; column < Columns; ++column) AppendCellHtml(html, page, first + row * Columns + column);
    html += "</tr>\n";
  }
  html += "</tbody></table>\n";
}

// check's findings of the table as check words them, under the matrix their marks are on.
std::string FindingsHtml(const std::vector<Finding>& findings) {
  if (findings.empty()) return {};
  std::string html = "<ol class=\"findings\">";
  for (const Finding& finding : findings)
    html += "<li>" + Html(EntryName(finding.position)) + ": " + Html(TerminalSafeText(finding.message)) + "</li>";
  return html + "</ol>\n";
}

void AppendSection(std::string& html, const PageContext& page, TableKind tableKind) {
  const TableLayout& layout = LayoutOf(tableKind);
  const TableCounts counts = CountTable(page, tableKind);
  const std::vector<Finding>& findings = page.findings[tableKind.number - 1];
  std::string heading = std::to_string(tableKind.number) + " " + layout.title + ": " + std::to_string(layout.entryCount) +
                        " opcodes, " + std::to_string(layout.entryCount - counts.free) + " used, " +
                        std::to_string(counts.free) + " free";
  if (page.old != nullptr) heading += ", " + std::to_string(counts.changed) + " changed";
  html += "<section id=\"t" + std::to_string(tableKind.number) + "\"><h2>" + Html(heading) + "</h2>\n" +
          LegendHtml(page, counts, static_cast<int>(findings.size()));
  AppendMatrix(html, page, tableKind);
  html += FindingsHtml(findings) + "</section>\n";
}

std::string HeaderHtml(const PageContext& page, const MapSources& sources) {
  int free = 0, changed = 0;
  // Counts across the whole store; the section headings count one table each.
  for (int position = 0; position < StoreEntryCount; ++position) {
    free += page.free[position] ? 1 : 0;
    changed += IsChanged(page, position) ? 1 : 0;
  }
  std::string html = "<header><h1>Opcode map of " + Html(TerminalSafeText(sources.tableName)) + "</h1><p>" +
                     std::to_string(StoreEntryCount) + " opcodes: " + std::to_string(StoreEntryCount - free) +
                     " used, " + std::to_string(free) + " free.";
  if (page.old != nullptr)
    html += " <span class=\"changes\" id=\"changes\">" + std::to_string(changed) + (changed == 1 ? " entry" : " entries") +
            " changed from " + Html(TerminalSafeText(sources.oldName)) + "</span>";
  return html + "</p></header>\n";
}

}  // namespace

std::string MapPage(const TableImage& image, const MapSources& sources) {
  PageContext page = {image, sources.old, FreeEntries(image), {}, {}};
  FindFindings(page);
  // Left unset here, as MarkSignaturesInUse clears it before marking. It covers the tables
  // together, since one style sheet serves them.
  bool signatureUsed[256];
  MarkSignaturesInUse(page, signatureUsed);
  std::string html;
  html.reserve(ExpectedSize);
  // The policy lets the browser use inline styles and nothing else, so a script, font or image
  // added to the page would not load.
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<title>Opcode map of " + Html(TerminalSafeText(sources.tableName)) + "</title>\n<style>\n" +
      MapStyleSheet(signatureUsed) + "</style></head>\n<body>\n" + HeaderHtml(page, sources);
  for (const TableKind tableKind : TableKinds) AppendSection(html, page, tableKind);
  html += "</body></html>\n";
  return html;
}
