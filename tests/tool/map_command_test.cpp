// map FILE [--diff OLD]: the page in a real browser (headless Chromium): its cells from the
// DOM, its colours from a screenshot, its print as PDF pages; hostile names stay text.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "headless_browser.h"
#include "png_pixels.h"
#include "support/mik_code_page.h"
#include "tool_fixture.h"

namespace {

// The sizes the page's style sheet fixes, in CSS pixels: where a cell of table 1 stands.
constexpr int HeaderHeight = 60, SectionPadding = 8, HeadingHeight = 30, ColumnHeadHeight = 16, RowHeadWidth = 28;
constexpr int CellWidth = 72, CellHeight = 50, LegendGap = 6;
// 60 + 30 + 16 = 106, the top edge of row 0.
constexpr int MatrixTop = HeaderHeight + HeadingHeight + ColumnHeadHeight;
// 8 + 28 = 36, the left edge of column 0.
constexpr int MatrixLeft = SectionPadding + RowHeadWidth;

// Each piece fits the 7 bytes of a name. Set in consecutive entries they spell markup across
// cells: the first four read as a complete script element that calls alert(1).
constexpr const char* HostileNames[] = {"<script", ">alert(", "1)</scr", "ipt>", "<img sr", "c=x one", "rror=al",
                                        "\"onload", "='x'>", "<b>bold", "&amp;", "\x1B[2J", "\r\n\t", "<!--",
                                        "-->", "]]>", "\xFF\xFF\x7F", "</td>", "</table", "<style>"};

std::string HostileTable() {
  std::string image = DefaultImage();
  int opcode = 0;
  for (const char* name : HostileNames) image = WithEntry(image, 1, opcode++, name, 0x10);
  // Four consecutive byte values per entry, 64 entries: position 0 holds 00 to 03 and position 63
  // holds FC to FF, so all 256 values occur once. The names are built as std::string because the
  // first one starts with a zero byte.
  for (int position = 0; position < 64; ++position)
    image = WithEntry(image, 3, position, std::string(1, static_cast<char>(position * 4)) +
                                              static_cast<char>(position * 4 + 1) + static_cast<char>(position * 4 + 2) +
                                              static_cast<char>(position * 4 + 3), 0x33);
  return image;
}

// The text of HTML as a browser serializes it, entities replaced.
std::string Unescaped(const std::string& html) {
  // The text is read once and replacements are not scanned again, so "&amp;lt;" becomes "&lt;" and
  // not "<". The no-break space is listed because a browser serializes U+00A0 as an entity.
  static const std::pair<const char*, const char*> Entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
  std::string text;
  for (std::size_t at = 0; at < html.size();) {
    bool replaced = false;
    for (const auto& [entity, meaning] : Entities)
      if (html.compare(at, std::strlen(entity), entity) == 0) {
        text += meaning;
        at += std::strlen(entity);
        replaced = true;
        break;
      }
    if (!replaced) text += html[at++];
  }
  return text;
}

struct Cell {
  std::string id;
  std::string classes;
  std::string name;  // the text shown
  std::string old;   // the old entry's text, empty when none is shown
};

// Gives the text between the first start at or after from and the next end. It is empty when start
// is absent and runs to the end of the text when end is absent.
std::string Between(const std::string& text, std::size_t from, const std::string& start, const std::string& end) {
  const std::size_t begin = text.find(start, from);
  if (begin == std::string::npos) return {};
  const std::size_t stop = text.find(end, begin + start.size());
  return text.substr(begin + start.size(), stop - begin - start.size());
}

// Every cell of the DOM, in document order.
std::vector<Cell> CellsOf(const std::string& dom) {
  std::vector<Cell> cells;
  for (std::size_t at = 0; (at = dom.find("<td id=\"", at)) != std::string::npos; ++at) {
    // Each cell is cut out before its parts are searched; otherwise a cell without an old entry
    // would pick up the one of a later cell.
    const std::size_t next = dom.find("</td>", at);
    const std::string cell = dom.substr(at, next - at);
    cells.push_back({Between(cell, 0, "<td id=\"", "\""), Between(cell, 0, "class=\"", "\""),
                     Unescaped(Between(cell, 0, "<div class=\"nm\">", "</div>")),
                     Unescaped(Between(cell, 0, "<div class=\"old\">", "</div>"))});
  }
  return cells;
}

// Turns an entry's position in the image into the id of its cell. Position 300 lies in table 2,
// which starts at 256, and gives c2-2C; position 448 is the first of table 4, whose opcodes start
// at 0x80, and gives c4-80. The position must be below 576, or the search runs off the array.
std::string CellId(int position) {
  static const int Firsts[] = {0, 256, 384, 448, 576};
  int table = 1;
  while (position >= Firsts[table]) ++table;
  char id[16];
  std::snprintf(id, sizeof id, "c%d-%02X", table, position - Firsts[table - 1] + (table == 4 ? 0x80 : 0));
  return id;
}

std::string Trimmed(const std::string& image, int position) {
  // An entry takes 8 bytes, the name in the first 7 and the operand byte last.
  std::string name = image.substr(position * 8, 7);
  // For a name of blanks alone npos + 1 wraps to 0, which gives an empty string.
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

class MapTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    std::string reason;
    browser = FindHeadlessBrowser(directory, reason);
    // Skipping in SetUp keeps the test body from running, so the tests below can rely on a browser
    // path.
    if (browser.path.empty()) GTEST_SKIP() << reason;
  }

  // The page of the table (and the old one), as the browser holds it after loading.
  std::string MapDom(const std::string& image, const std::string& old = "") {
    WriteFile("t.tbl", image);
    std::vector<std::string> arguments = {"map", "t.tbl", "-o", "page.html"};
    // An empty old table stands for a map without a comparison.
    if (!old.empty()) {
      WriteFile("old.tbl", old);
      arguments.insert(arguments.end(), {"--diff", "old.tbl"});
    }
    const RunResult made = Tool(arguments);
    // EXPECT and not ASSERT, because ASSERT can be used just in functions that return void.
    EXPECT_EQ(made.code, 0) << made.err;
    const BrowserRun loaded = DumpDom(browser, PathOf("page.html"));
    EXPECT_EQ(loaded.code, 0) << loaded.err;
    return loaded.out;
  }

  HeadlessBrowser browser;
};

void ExpectEveryCell(const std::string& dom, const std::string& image) {
  const std::vector<Cell> cells = CellsOf(dom);
  // Stops this helper before the loop indexes the cells. The test that called it goes on.
  ASSERT_EQ(cells.size(), 576u);
  for (int position = 0; position < 576; ++position) {
    // Document order has to match the order of entries in the image, since both are walked with
    // the same position.
    EXPECT_EQ(cells[position].id, CellId(position));
    EXPECT_EQ(cells[position].name, e2e::MikText(Trimmed(image, position))) << CellId(position);
  }
}

TEST_F(MapTest, TheDomHoldsEveryOpcodeWithItsName) {
  const std::string image = WithEntry(WithEntry(PatternImage(5), 1, 0x00, "NOP", 0), 4, 0xFF, "LD A", 0x78);
  const std::string dom = MapDom(image);
  ExpectEveryCell(dom, image);
  // Rows by the high nibble: 16 of table 1, 8, 4, and 8 labelled 8 to F.
  EXPECT_NE(dom.find("<tr><th class=\"row\">8</th><td id=\"c4-80\""), std::string::npos);
  EXPECT_NE(dom.find("<tr><th class=\"row\">F</th><td id=\"c4-F0\""), std::string::npos);
  EXPECT_NE(dom.find("<tr><th class=\"row\">3</th><td id=\"c3-30\""), std::string::npos);
  // The class is k followed by the operand byte in hexadecimal, and the blank inside the name is
  // kept.
  EXPECT_NE(dom.find("<td id=\"c4-FF\" class=\"cell k78\"><div class=\"in\"><div class=\"op\">FF</div><div "
                     "class=\"nm\">LD A</div><div class=\"kd\">rel+,rel-</div>"),
            std::string::npos);
}

TEST_F(MapTest, HostileNamesStayTextAndRunNoScript) {
  const std::string image = HostileTable();
  const std::string dom = MapDom(image);
  ExpectEveryCell(dom, image);
  // The page's own style element stands before the body, so a search for <style> from the start
  // would find that one.
  const std::string body = dom.substr(dom.find("<body"));
  for (const char* markup : {"<script", "<img", "<b>", "<style>", "<!--", "onload=", "onerror="})
    EXPECT_EQ(body.find(markup), std::string::npos) << markup;
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  // Had a script run, the text it could write would stand in the document.
  EXPECT_EQ(dom.find("alert(1)"), std::string::npos);
  auto count = [&body](const std::string& tag) {
    int found = 0;
    for (std::size_t at = 0; (at = body.find(tag, at)) != std::string::npos; ++at) ++found;
    return found;
  };
  EXPECT_EQ(count("<table"), 4);
  EXPECT_EQ(count("</table>"), 4);
  // One row for each 16 opcodes of the 256, 128, 64 and 128 entries, and a row of column heads for
  // each of the four tables: 40 in all.
  EXPECT_EQ(count("<tr>"), 16 + 8 + 4 + 8 + 4);
  // Looks at the file as the tool wrote it and not at the DOM: it must name nothing that a browser
  // would fetch.
  const std::string page = ReadFile("page.html");
  for (const char* fetch : {"http:", "https:", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
}

// The colour most of a rectangle's pixels have.
uint32_t MainColour(const PngPixels& image, int left, int top, int width, int height) {
  // Counting pixels lets the text drawn in a cell be outvoted by its background. On a tie the
  // lowest colour value wins, since the map is ordered and max_element keeps the first maximum.
  // The rectangle must not be empty.
  std::map<uint32_t, int> counts;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) ++counts[image.At(x, y)];
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

uint32_t CellColour(const PngPixels& image, int row, int column) {
  // The inset of 5 pixels on each side keeps the borders out, leaving 62 x 40. For row 2, column 7
  // the sample starts at x = 36 + 504 + 5 = 545 and y = 106 + 100 + 5 = 211.
  return MainColour(image, MatrixLeft + column * CellWidth + 5, MatrixTop + row * CellHeight + 5, CellWidth - 10,
                    CellHeight - 10);
}

// "#RRGGBB" of the style rule for a signature's class.
uint32_t RuleColour(const std::string& dom, const std::string& signatureClass) {
  // A missing rule gives an empty string, on which stoul throws, so the test fails instead of
  // comparing with a made-up colour.
  return static_cast<uint32_t>(std::stoul(Between(dom, 0, "." + signatureClass + "{background:#", "}"), nullptr, 16));
}

TEST_F(MapTest, ACellHasTheColourOfItsSignatureInTheLegend) {
  std::string image = DefaultImage();
  // The odd opcodes 01 to 0F are 8 entries and 20 to 27 another 8, which leaves 256 - 16 = 240
  // free, as the legend below must say.
  for (int opcode = 0x01; opcode < 0x10; opcode += 2) image = WithEntry(image, 1, opcode, "LDB", 0x10);
  for (int opcode = 0x20; opcode < 0x28; ++opcode) image = WithEntry(image, 1, opcode, "LDW", 0x30);
  const std::string dom = MapDom(image);
  EXPECT_NE(dom.find("<li><span class=\"sw k10\"></span>byte: 8</li><li><span class=\"sw k30\"></span>word: 8</li>"
                     "<li><span class=\"sw free\"></span>free: 240</li>"),
            std::string::npos);
  // The matrix ends at x = 36 + 16 * 72 = 1188 and y = 106 + 16 * 50 = 906, so the window holds
  // all of it and the start of the legend.
  const BrowserRun shot = Screenshot(browser, PathOf("page.html"), 1280, 1000, PathOf("shot.png"));
  ASSERT_EQ(shot.code, 0) << shot.err;
  std::string error;
  const PngPixels pixels = ReadPng(ReadFile("shot.png"), error);
  ASSERT_EQ(error, "");
  // Checked before any pixel is read: the lowest sample, in the legend's swatch, ends at y = 926.
  ASSERT_GE(pixels.height, 940);
  const uint32_t byteColour = RuleColour(dom, "k10");
  const uint32_t wordColour = RuleColour(dom, "k30");
  EXPECT_NE(byteColour, wordColour);
  EXPECT_EQ(CellColour(pixels, 0, 1), byteColour);
  EXPECT_EQ(CellColour(pixels, 0, 15), byteColour);
  // Row 2, column 7 is opcode 27, the last of the word entries.
  EXPECT_EQ(CellColour(pixels, 2, 7), wordColour);
  EXPECT_EQ(CellColour(pixels, 0, 2), 0xFFFFFFu) << "a free cell";
  // The legend's first swatch, byte's, under the matrix.
  const int legendTop = MatrixTop + 16 * CellHeight + LegendGap;
  // The legend starts at y = 912 and the sample at 918; its 28 x 8 pixels stay inside the swatch.
  EXPECT_EQ(MainColour(pixels, SectionPadding + 4, legendTop + 6, 28, 8), byteColour);
}

TEST_F(MapTest, TheDiffOutlinesExactlyTheChangedCellsWithTheirOldEntries) {
  const std::string old = WithEntry(WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78), 2, 0x10, "LX", 0x10);
  // Three kinds of change: a new name with the same operands, the same name with new operands, and
  // a free entry taken into use.
  const std::string now = WithEntry(WithEntry(WithEntry(old, 1, 0x05, "JUMP", 0x78), 2, 0x10, "LX", 0x30), 4, 0x81,
                                    "<FADD>", 0);
  // The old table also has Std_00 written to entry 3 00. That cell is missing from the expected
  // changes below, so this difference must not be outlined.
  const std::string dom = MapDom(now, WithEntry(old, 3, 0x00, "Std_00", 0));
  std::map<std::string, std::string> changed;
  // Cells without the changed class must not show an old entry either.
  for (const Cell& cell : CellsOf(dom))
    if (cell.classes.find("changed") != std::string::npos) changed[cell.id] = cell.old;
    else EXPECT_EQ(cell.old, "") << cell.id;
  EXPECT_EQ(changed, (std::map<std::string, std::string>{
                         {"c1-05", "was JMP rel+,rel-"}, {"c2-10", "was LX byte"}, {"c4-81", "was free"}}));
  EXPECT_NE(dom.find("<span class=\"changes\" id=\"changes\">3 entries changed from old.tbl</span>"), std::string::npos);
  EXPECT_NE(dom.find("<h1>Opcode map of t.tbl</h1>"), std::string::npos);
  // The heading counts all 3 changes, while a legend counts those of its own table: tables 1, 2
  // and 4 have one each.
  EXPECT_NE(dom.find("<li><span class=\"sw was\"></span>changed: 1</li>"), std::string::npos);
}

TEST_F(MapTest, EachTablePrintsOnALandscapePageOfItsOwn) {
  // Called for the page.html it writes; the DOM is not needed here.
  MapDom(HostileTable());
  const BrowserRun printed = PrintToPdf(browser, PathOf("page.html"), PathOf("page.pdf"));
  ASSERT_EQ(printed.code, 0) << printed.err;
  const std::string pdf = ReadFile("page.pdf");
  int pages = 0;
  // "/Type /Page" is also the beginning of "/Type /Pages", the node that groups the pages, so
  // those matches count 0.
  for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; ++at)
    pages += pdf.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
  EXPECT_EQ(pages, 4);
  // The box of the first page found, as left, bottom, right and top; landscape means that it is
  // wider than high.
  const std::string box = Between(pdf, 0, "/MediaBox [", "]");
  double left = 0, bottom = 0, right = 0, top = 0;
  ASSERT_EQ(std::sscanf(box.c_str(), "%lf %lf %lf %lf", &left, &bottom, &right, &top), 4) << box;
  EXPECT_GT(right - left, top - bottom) << "landscape";
}

// A file's name makes no markup.
TEST_F(ToolTest, MapShowsTheFileNameEscaped) {
  WriteFile("a<b>&\"c.tbl", DefaultImage());
  // Without -o the page goes to standard output.
  const RunResult made = Tool({"map", "a<b>&\"c.tbl"});
  EXPECT_EQ(made.code, 0);
  EXPECT_NE(made.out.find("<h1>Opcode map of a&lt;b&gt;&amp;&quot;c.tbl</h1>"), std::string::npos);
  EXPECT_NE(made.out.find("<title>Opcode map of a&lt;b&gt;&amp;&quot;c.tbl</title>"), std::string::npos);
}

TEST_F(ToolTest, MapReportsWhatItCannotRead) {
  WriteFile("t.tbl", DefaultImage());
  const RunResult missing = Tool({"map", "t.tbl", "--diff", "none.tbl"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mnemo-table: cannot read none.tbl: No such file or directory\n");
  // Standard input cannot supply both tables, and --diff needs a file name. Both are wrong usage
  // and exit with 2, unlike the unreadable file above with 1.
  EXPECT_EQ(Tool({"map", "-", "--diff", "-"}, DefaultImage()).code, 2);
  EXPECT_EQ(Tool({"map", "t.tbl", "--diff"}).code, 2);
}

}  // namespace
