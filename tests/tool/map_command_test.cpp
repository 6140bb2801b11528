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

// Every piece fits the seven bytes of a name, so longer markup is split over neighbouring opcodes:
// the first four join up as <script>alert(1)</script>. Alone or run together, they must come out
// as text.
constexpr const char* HostileNames[] = {"<script", ">alert(", "1)</scr", "ipt>", "<img sr", "c=x one", "rror=al",
                                        "\"onload", "='x'>", "<b>bold", "&amp;", "\x1B[2J", "\r\n\t", "<!--",
                                        "-->", "]]>", "\xFF\xFF\x7F", "</td>", "</table", "<style>"};

// The pieces take opcodes 0, 1, 2 and so on of table 1, in the order listed, so that fragments
// meant to join stand in adjacent cells.
std::string HostileTable() {
  std::string image = DefaultImage();
  int opcode = 0;
  for (const char* name : HostileNames) image = WithEntry(image, 1, opcode++, name, 0x10);
  // The 64 names of table 3 hold four consecutive byte values each, so together they carry every
  // byte from 0x00 to 0xFF once: position 0 holds 00 to 03, position 63 holds FC to FF. Building
  // from std::string(1, ...) keeps the zero byte, which a C string would end at.
  for (int position = 0; position < 64; ++position)
    image = WithEntry(image, 3, position, std::string(1, static_cast<char>(position * 4)) +
                                              static_cast<char>(position * 4 + 1) + static_cast<char>(position * 4 + 2) +
                                              static_cast<char>(position * 4 + 3), 0x33);
  return image;
}

// The text of HTML as a browser serializes it, entities replaced.
std::string Unescaped(const std::string& html) {
  static const std::pair<const char*, const char*> Entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
  std::string text;
  // One pass from left to right, and replaced text is not scanned again. A name that is itself
  // "&amp;" is serialized as "&amp;amp;" and comes back as "&amp;", not as "&". A second pass
  // would decode it twice.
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

// One table cell as text cut from the serialized DOM. The id and classes stay as serialized, while
// name and old have their entities replaced, so they compare directly with plain strings.
struct Cell {
  std::string id;
  std::string classes;
  std::string name;  // the text shown
  std::string old;   // the old entry's text, empty when none is shown
};

// The text after the first start at or beyond from, up to the next end. It is empty when start
// does not occur, also when from is npos because an earlier search failed. When end does not
// occur, the count passed to substr is huge and the rest of the text is returned.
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
    // The cell is cut at the first closing tag, so a name whose "</td>" went out unescaped would
    // cut its own cell short and fail the name comparison.
    const std::size_t next = dom.find("</td>", at);
    const std::string cell = dom.substr(at, next - at);
    cells.push_back({Between(cell, 0, "<td id=\"", "\""), Between(cell, 0, "class=\"", "\""),
                     Unescaped(Between(cell, 0, "<div class=\"nm\">", "</div>")),
                     Unescaped(Between(cell, 0, "<div class=\"old\">", "</div>"))});
  }
  return cells;
}

// Maps a position in the whole image, 0 to 575, to the id of its cell. Firsts holds the running
// starts of the tables of 256, 128, 64 and 128 entries. Position 300 passes 256 but not 384, so it
// is table 2, opcode 300 - 256 = 0x2C, "c2-2C". Table 4 starts at opcode 0x80, so 448 gives
// "c4-80". The position must be below 576, or the loop runs past the array.
std::string CellId(int position) {
  static const int Firsts[] = {0, 256, 384, 448, 576};
  int table = 1;
  while (position >= Firsts[table]) ++table;
  char id[16];
  std::snprintf(id, sizeof id, "c%d-%02X", table, position - Firsts[table - 1] + (table == 4 ? 0x80 : 0));
  return id;
}

// An entry takes eight bytes, the first seven of them the name, padded with spaces. Leading spaces
// are kept. For an all-space name find_last_not_of gives npos, and npos + 1 wraps to 0, so the
// result is empty.
std::string Trimmed(const std::string& image, int position) {
  std::string name = image.substr(position * 8, 7);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

class MapTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    std::string reason;
    // An empty path means that no usable browser was found. Skipping in SetUp keeps the test body
    // from running, so the tests of this fixture and of those derived from it are reported as
    // skipped with the reason, not as failed.
    browser = FindHeadlessBrowser(directory, reason);
    if (browser.path.empty()) GTEST_SKIP() << reason;
  }

  // The page of the table (and the old one), as the browser holds it after loading.
  std::string MapDom(const std::string& image, const std::string& old = "") {
    // The files keep fixed names because callers go on using them: t.tbl is given to check, and
    // page.html is measured, shot, printed and dumped again. A second call in one test replaces
    // both.
    WriteFile("t.tbl", image);
    std::vector<std::string> arguments = {"map", "t.tbl", "-o", "page.html"};
    if (!old.empty()) {
      WriteFile("old.tbl", old);
      arguments.insert(arguments.end(), {"--diff", "old.tbl"});
    }
    const RunResult made = Tool(arguments);
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void. After
    // a failure the test therefore goes on with whatever the browser gave.
    EXPECT_EQ(made.code, 0) << made.err;
    const BrowserRun loaded = DumpDom(browser, PathOf("page.html"));
    EXPECT_EQ(loaded.code, 0) << loaded.err;
    return loaded.out;
  }

  HeadlessBrowser browser;
};

void ExpectEveryCell(const std::string& dom, const std::string& image) {
  const std::vector<Cell> cells = CellsOf(dom);
  // This count guards the indexing below. A failed ASSERT leaves just this helper, and the calling
  // test carries on with its own checks.
  ASSERT_EQ(cells.size(), 576u);
  for (int position = 0; position < 576; ++position) {
    EXPECT_EQ(cells[position].id, CellId(position));
    // The expected name goes through MikText because the image holds raw bytes, while the DOM
    // holds the characters the page shows for them.
    EXPECT_EQ(cells[position].name, e2e::MikText(Trimmed(image, position))) << CellId(position);
  }
}

TEST_F(MapTest, TheDomHoldsEveryOpcodeWithItsName) {
  // The two set entries are the first opcode of table 1 and the last of table 4, the ends of the
  // whole image.
  const std::string image = WithEntry(WithEntry(PatternImage(5), 1, 0x00, "NOP", 0), 4, 0xFF, "LD A", 0x78);
  const std::string dom = MapDom(image);
  ExpectEveryCell(dom, image);
  // Rows by the high nibble: 16 of table 1, 8, 4, and 8 labelled 8 to F.
  EXPECT_NE(dom.find("<tr><th class=\"row\">8</th><td id=\"c4-80\""), std::string::npos);
  EXPECT_NE(dom.find("<tr><th class=\"row\">F</th><td id=\"c4-F0\""), std::string::npos);
  EXPECT_NE(dom.find("<tr><th class=\"row\">3</th><td id=\"c3-30\""), std::string::npos);
  // The operand byte appears three ways: in hex as the class k78, and as the kinds line, where the
  // high nibble 7 reads rel+ and the low nibble 8 reads rel-.
  EXPECT_NE(dom.find("<td id=\"c4-FF\" class=\"cell k78\"><div class=\"in\"><div class=\"op\">FF</div><div "
                     "class=\"nm\">LD A</div><div class=\"kd\">rel+,rel-</div>"),
            std::string::npos);
}

TEST_F(MapTest, HostileNamesStayTextAndRunNoScript) {
  const std::string image = HostileTable();
  const std::string dom = MapDom(image);
  ExpectEveryCell(dom, image);
  // Markup is looked for from the body on, because the page's own style sheet stands ahead of it
  // and would match "<style>".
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
  // An unescaped "</table" or "</td>" from a name would make the parser close elements early and
  // upset these counts. The rows are 256/16, 128/16, 64/16 and 128/16, plus one more for each of
  // the four tables.
  EXPECT_EQ(count("<table"), 4);
  EXPECT_EQ(count("</table>"), 4);
  EXPECT_EQ(count("<tr>"), 16 + 8 + 4 + 8 + 4);
  // The file as written is searched, not the DOM, for anything that would make a browser load
  // something else. The hostile names cannot cause a false match: "<img sr" and "c=x one" lie in
  // different cells, so they do not form "src=".
  const std::string page = ReadFile("page.html");
  for (const char* fetch : {"http:", "https:", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
}

// The colour most of a rectangle's pixels have.
uint32_t MainColour(const PngPixels& image, int left, int top, int width, int height) {
  // The rectangle must lie inside the image and hold at least one pixel, since max_element of an
  // empty map has nothing to point to. Taking the commonest colour lets text and thin lines in the
  // cell be outvoted by its fill. On a tie the lowest colour value wins, as the map is in key
  // order.
  std::map<uint32_t, int> counts;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) ++counts[image.At(x, y)];
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The colours compared here are 0xRRGGBB values with a zero top byte, so this one equals none of
// them, and an element off the screenshot fails a colour check instead of passing by chance.
constexpr uint32_t OffTheShot = 0xFF000000;

// The colour most of an element's pixels have, a few pixels in from its edges; OffTheShot
// for an element the screenshot does not hold.
uint32_t ColourInside(const PngPixels& image, const ElementBox& box) {
  // The inset skips borders and outlines. A box 30 high loses 5 on each side and leaves 20 rows;
  // one 12 high, such as a small swatch, loses 2 and leaves 8.
  const int inset = box.bottom - box.top > 16 ? 5 : 2;
  if (box.left < 0 || box.top < 0 || box.right > image.width || box.bottom > image.height) return OffTheShot;
  return MainColour(image, static_cast<int>(box.left) + inset, static_cast<int>(box.top) + inset,
                    static_cast<int>(box.right - box.left) - 2 * inset, static_cast<int>(box.bottom - box.top) - 2 * inset);
}

// The result points into the layout, so the layout must outlive it. It is null when no measured
// element has both the tag and the id, and callers check that before using it.
const ElementBox* Find(const PageLayout& layout, const std::string& tag, const std::string& id) {
  for (const ElementBox& element : layout.elements)
    if (element.tag == tag && element.id == id) return &element;
  return nullptr;
}

bool HasClass(const ElementBox& element, const std::string& name) {
  // Spaces around both strings make this a whole-word match: " sw k10 " contains " k10 " but not "
  // k1 ".
  return (" " + element.classes + " ").find(" " + name + " ") != std::string::npos;
}

// The first legend swatch of a class, in the section of a table.
const ElementBox* Swatch(const PageLayout& layout, int table, const std::string& signatureClass) {
  // The table number is found by counting section elements, so this relies on the layout being in
  // document order and on sections being among the elements measured.
  int section = 0;
  for (const ElementBox& element : layout.elements) {
    if (element.tag == "section") ++section;
    if (section == table && HasClass(element, "sw") && HasClass(element, signatureClass)) return &element;
  }
  return nullptr;
}

// Both halves come from the same page at the same window size, so a box of the layout can be used
// directly as pixel coordinates.
struct RenderedMap {
  PageLayout layout;
  PngPixels pixels;
};

// The selectors of the elements to measure; a layout holds nothing else. Without "section" Swatch
// would find no swatch, and without ".fm" no finding mark could be located.
constexpr const char* CellsAndLegend = "section, table.matrix, ul.legend, .sw, td.cell, th.row, .nm, .kd, .fm";

class MapLayoutTest : public MapTest {
 protected:
  // The map of image, measured and shot in a window of width x height.
  RenderedMap Render(const std::string& image, int width, int height, const std::string& old = "") {
    // Called for the page.html it writes; the DOM it returns is not needed here. After several
    // renders page.html is that of the last one.
    MapDom(image, old);
    RenderedMap map;
    std::string error;
    map.layout = MeasurePage(browser, PathOf("page.html"), width, height, CellsAndLegend, error);
    EXPECT_EQ(error, "");
    const BrowserRun shot = Screenshot(browser, PathOf("page.html"), width, height, PathOf("shot.png"));
    EXPECT_EQ(shot.code, 0) << shot.err;
    map.pixels = ReadPng(ReadFile("shot.png"), error);
    EXPECT_EQ(error, "");
    return map;
  }
};

// "#RRGGBB" of the style rule for a signature's class.
uint32_t RuleColour(const std::string& dom, const std::string& signatureClass) {
  // Reads the six hex digits out of the page's style sheet, so the expected colour is the one the
  // page itself declares. If the class has no such rule, Between gives an empty string and stoul
  // throws, which fails the test.
  return static_cast<uint32_t>(std::stoul(Between(dom, 0, "." + signatureClass + "{background:#", "}"), nullptr, 16));
}

TEST_F(MapLayoutTest, ACellHasTheColourOfItsSignatureInTheLegend) {
  std::string image = DefaultImage();
  // Eight odd opcodes, 01 to 0F, become byte entries and eight more, 20 to 27, word entries, which
  // leaves 256 - 16 = 240 free for the legend line below.
  for (int opcode = 0x01; opcode < 0x10; opcode += 2) image = WithEntry(image, 1, opcode, "LDB", 0x10);
  for (int opcode = 0x20; opcode < 0x28; ++opcode) image = WithEntry(image, 1, opcode, "LDW", 0x30);
  const RenderedMap map = Render(image, 1280, 1000);
  const std::string dom = DumpDom(browser, PathOf("page.html")).out;
  EXPECT_NE(dom.find("<li><span class=\"sw k10\"></span>byte: 8</li><li><span class=\"sw k30\"></span>word: 8</li>"
                     "<li><span class=\"sw free\"></span>free: 240</li>"),
            std::string::npos);
  const uint32_t byteColour = RuleColour(dom, "k10");
  const uint32_t wordColour = RuleColour(dom, "k30");
  EXPECT_NE(byteColour, wordColour);
  // The first and last of the byte cells, the last word cell, and a free cell lying between two
  // byte cells, which has to stay white.
  for (const auto& [id, colour] : std::map<std::string, uint32_t>{
           {"c1-01", byteColour}, {"c1-0F", byteColour}, {"c1-27", wordColour}, {"c1-02", 0xFFFFFFu}}) {
    const ElementBox* cell = Find(map.layout, "td", id);
    ASSERT_NE(cell, nullptr) << id;
    EXPECT_EQ(ColourInside(map.pixels, *cell), colour) << id;
  }
  const ElementBox* byteSwatch = Swatch(map.layout, 1, "k10");
  ASSERT_NE(byteSwatch, nullptr);
  EXPECT_EQ(ColourInside(map.pixels, *byteSwatch), byteColour);
}

// An operand byte with its legend text. The high nibble is the first kind and the low nibble the
// second, so 0x13 is "byte,word" and 0x31 "word,byte". A zero first nibble with a second kind,
// 0x03, reads "none,word".
struct SignatureCase {
  unsigned char operands;
  const char* legend;  // its legend line's text
};

// Named kinds alone and in pairs, the hidden second kind, and two with an unnamed code.
constexpr SignatureCase Signatures[] = {
    {0x00, "no operands"}, {0x10, "byte"},       {0x30, "word"},    {0x78, "rel+,rel-"},
    {0x13, "byte,word"},   {0x31, "word,byte"},  {0xF0, "spec"},    {0x03, "none,word"},
    {0x90, "9 (unnamed kind)"}, {0x1B, "byte,11 (unnamed kind)"},
};
// The signatures above whose kinds both have names, leaving out 0x90 and 0x1B. A signature added
// above with named kinds has to be added here too, or the test expects it to be patterned.
constexpr unsigned char Named[] = {0x00, 0x10, 0x30, 0x78, 0x13, 0x31, 0xF0, 0x03};

// Two tables that hold the signatures in different orders, amounts and company, at cells
// on the first screen: row 1 of table 1 in one, row 2 and table 2 in the other.
std::string FirstSignatureTable() {
  std::string image = DefaultImage();
  for (int index = 0; index < static_cast<int>(std::size(Signatures)); ++index)
    image = WithEntry(image, 1, 0x10 + index, "S" + std::to_string(index), Signatures[index].operands);
  return image;
}

std::string SecondSignatureTable() {
  std::string image = DefaultImage();
  // Sixteen more entries of 0x03 make that signature by far the commonest in this table, so a
  // colour chosen by frequency or by first appearance would differ from the first map's.
  for (int opcode = 0; opcode < 0x10; ++opcode) image = WithEntry(image, 1, opcode, "N" + std::to_string(opcode), 0x03);
  for (int index = 0; index < static_cast<int>(std::size(Signatures)); ++index) {
    // Descending from 0x2F to 0x26 in table 1 and ascending from 0x10 to 0x19 in table 2, so the
    // same signature stands at different places and in reverse order.
    image = WithEntry(image, 1, 0x2F - index, "T" + std::to_string(index), Signatures[index].operands);
    image = WithEntry(image, 2, 0x10 + index, "U" + std::to_string(index), Signatures[index].operands);
  }
  return image;
}

TEST_F(MapLayoutTest, ASignatureHasOneColourInEveryMapAndItsLegend) {
  const RenderedMap first = Render(FirstSignatureTable(), 1280, 1000);
  const RenderedMap second = Render(SecondSignatureTable(), 1280, 1000);
  std::map<uint32_t, std::string> namedColours;
  // Zero stands for "none seen yet"; the first unnamed signature sets the colour that later ones
  // must match.
  uint32_t unnamedColour = 0;
  for (int index = 0; index < static_cast<int>(std::size(Signatures)); ++index) {
    const SignatureCase& signature = Signatures[index];
    char id[3][16];
    std::snprintf(id[0], sizeof id[0], "c1-%02X", 0x10 + index);
    std::snprintf(id[1], sizeof id[1], "c1-%02X", 0x2F - index);
    std::snprintf(id[2], sizeof id[2], "c2-%02X", 0x10 + index);
    const ElementBox* cells[3] = {Find(first.layout, "td", id[0]), Find(second.layout, "td", id[1]),
                                  Find(second.layout, "td", id[2])};
    char signatureClass[16];
    std::snprintf(signatureClass, sizeof signatureClass, "k%02X", signature.operands);
    const ElementBox* swatches[2] = {Swatch(first.layout, 1, signatureClass), Swatch(second.layout, 1, signatureClass)};
    ASSERT_TRUE(cells[0] && cells[1] && cells[2] && swatches[0] && swatches[1]) << signature.legend;
    // The first two cells are compared by pixels as well. The third cell and the swatches are
    // compared by the background the layout reports, which needs no place on the screenshot.
    const uint32_t colour = ColourInside(first.pixels, *cells[0]);
    EXPECT_EQ(ColourInside(second.pixels, *cells[1]), colour) << signature.legend;
    EXPECT_EQ(cells[0]->background, cells[1]->background) << signature.legend;
    EXPECT_EQ(cells[0]->background, cells[2]->background) << signature.legend;
    EXPECT_EQ(swatches[0]->background, cells[0]->background) << signature.legend;
    EXPECT_EQ(swatches[1]->background, cells[0]->background) << signature.legend;
    EXPECT_NE(colour, 0xFFFFFFu) << signature.legend << " looks free";
    const bool named = std::find(std::begin(Named), std::end(Named), signature.operands) != std::end(Named);
    EXPECT_EQ(cells[0]->patterned, !named) << signature.legend;
    if (named) {
      // emplace fails when the colour is already a key, which means two named signatures share it.
      // The message then looks up the signature that took the colour first.
      EXPECT_TRUE(namedColours.emplace(colour, signature.legend).second)
          << signature.legend << " has the colour of " << namedColours[colour];
    } else if (unnamedColour == 0) {
      unnamedColour = colour;
    } else {
      EXPECT_EQ(colour, unnamedColour) << signature.legend << ": one colour for every unnamed code";
    }
  }
  EXPECT_EQ(namedColours.count(unnamedColour), 0u) << "the unnamed codes' colour is a named signature's";
  // The second map was rendered last, so page.html is now that one, and its legends are the ones
  // searched.
  const std::string dom = DumpDom(browser, PathOf("page.html")).out;
  for (const SignatureCase& signature : Signatures)
    EXPECT_NE(dom.find(std::string("</span>") + signature.legend + ": "), std::string::npos) << signature.legend;
}

// Each section: its heading, then the legend, then the matrix; the first legend on the first
// screen of a small window.
TEST_F(MapLayoutTest, TheLegendComesBeforeEachMatrix) {
  const RenderedMap map = Render(FirstSignatureTable(), 800, 600);
  std::vector<const ElementBox*> legends, matrices;
  // The elements come in document order, so when the nth table is met exactly n legends must have
  // been seen. The positions compared afterwards show that the order also holds on the screen.
  for (const ElementBox& element : map.layout.elements) {
    if (element.tag == "ul") legends.push_back(&element);
    if (element.tag == "table") matrices.push_back(&element);
    if (element.tag == "table") {
      EXPECT_EQ(legends.size(), matrices.size()) << "a matrix before its legend";
    }
  }
  ASSERT_EQ(legends.size(), 4u);
  ASSERT_EQ(matrices.size(), 4u);
  for (int table = 0; table < 4; ++table) EXPECT_LE(legends[table]->bottom, matrices[table]->top) << table + 1;
  EXPECT_LT(legends[0]->bottom, 600) << "the first legend is below the first screen";
  // Entry c1-11 is the signature table's second, with operands 0x10, so it must have the fill of
  // the k10 swatch.
  const ElementBox* byteSwatch = Swatch(map.layout, 1, "k10");
  ASSERT_NE(byteSwatch, nullptr);
  EXPECT_EQ(ColourInside(map.pixels, *byteSwatch), ColourInside(map.pixels, *Find(map.layout, "td", "c1-11")));
}

struct WindowCase {
  int width;
  int height;
  bool kindsShown;  // the cells are wide enough for their kinds line
};

// Joins the rendering helpers to a window size as parameter, so each size runs, and is reported,
// as a test of its own.
class MapWindowTest : public MapLayoutTest, public ::testing::WithParamInterface<WindowCase> {};

// Every column and the row labels on the screen, without scrolling sideways; a name of
// seven wide letters whole in its cell.
TEST_P(MapWindowTest, EveryCellLiesWithinTheWindowWidth) {
  const WindowCase window = GetParam();
  std::string image = FirstSignatureTable();
  // The first and last column of the first row, and the last cell, of each table.
  constexpr int Corners[][2] = {{1, 0x00}, {1, 0x0F}, {1, 0xFF}, {2, 0x00}, {2, 0x0F}, {2, 0x7F},
                                {3, 0x00}, {3, 0x0F}, {3, 0x3F}, {4, 0x80}, {4, 0x8F}, {4, 0xFF}};
  for (const auto& [table, opcode] : Corners) image = WithEntry(image, table, opcode, "WWWMMMW", 0x78);
  const RenderedMap map = Render(image, window.width, window.height);
  // Shows that the browser laid the page out at the width asked for; otherwise the bounds below
  // would be checked against the wrong window.
  EXPECT_EQ(map.layout.windowWidth, window.width);
  int cells = 0, rowLabels = 0;
  for (const ElementBox& element : map.layout.elements) {
    const bool cell = element.tag == "td", rowLabel = element.tag == "th" && HasClass(element, "row");
    if (!cell && !rowLabel) continue;
    cells += cell ? 1 : 0;
    rowLabels += rowLabel ? 1 : 0;
    EXPECT_GE(element.left, 0) << element.id;
    EXPECT_LE(element.right, window.width) << element.id << " " << element.classes;
  }
  EXPECT_EQ(cells, 576);
  // One label for each row of sixteen: 16 + 8 + 4 + 8.
  EXPECT_EQ(rowLabels, 36);
  int names = 0;
  for (const ElementBox& element : map.layout.elements) {
    // Each cell has one name element, a free cell too, hence 576 of them in the end. The
    // comparison is with the whole class attribute, so an element with a further class would not
    // be counted.
    if (element.classes == "nm") {
      ++names;
      EXPECT_FALSE(element.overflows) << "a name cut off";
    }
    if (element.classes == "kd") {
      EXPECT_EQ(element.shown, window.kindsShown);
    }
  }
  EXPECT_EQ(names, 576);
}

INSTANTIATE_TEST_SUITE_P(Windows, MapWindowTest,
                         // 785: 800 less a scroll bar.
                         ::testing::Values(WindowCase{785, 600, false}, WindowCase{800, 600, false},
                                           WindowCase{1024, 768, false},
                                           WindowCase{1280, 800, true}, WindowCase{1920, 1080, true}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                           // Gives names such as "1280x800". GoogleTest accepts only letters,
                           // digits and underscores here, and the names must differ from one
                           // another.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A changed cell's outline is doubled, so a grey print still tells it, and black, which no
// fill is; an unchanged one has none.
TEST_F(MapLayoutTest, AChangedCellIsOutlinedInAColourNoFillUses) {
  std::string old = FirstSignatureTable();
  std::string now = old;
  for (int index = 0; index < static_cast<int>(std::size(Signatures)); ++index)
    now = WithEntry(now, 1, 0x20 + index, "C" + std::to_string(index), Signatures[index].operands);
  // The name S0 stays and just the operand byte goes from 0x00 to 0x10, so a change of operands
  // alone must count as a change.
  now = WithEntry(now, 1, 0x10, "S0", 0x10);
  const RenderedMap map = Render(now, 1280, 1000, old);
  std::set<std::string> fills;
  std::string outline;
  for (const ElementBox& element : map.layout.elements) {
    if (element.tag != "td") continue;
    fills.insert(element.background);
    // Comparing the ids as strings works because they are equally long and the hex digits sort in
    // ASCII order: "c1-2A" comes after "c1-29" and is rightly left out.
    const bool changed = element.id == "c1-10" || (element.id >= "c1-20" && element.id <= "c1-29");
    EXPECT_EQ(HasClass(element, "changed"), changed) << element.id;
    if (!changed) {
      // The outline text is the style, a space and the colour; rfind with position 0 tests how it
      // starts.
      EXPECT_EQ(element.outline.rfind("none ", 0), 0u) << element.id << ": " << element.outline;
      continue;
    }
    EXPECT_EQ(element.outline.rfind("double ", 0), 0u) << element.id << ": " << element.outline;
    if (outline.empty()) outline = element.outline;
    EXPECT_EQ(element.outline, outline) << element.id;
  }
  ASSERT_FALSE(outline.empty());
  const std::string outlineColour = outline.substr(outline.find(' ') + 1);
  EXPECT_EQ(fills.count(outlineColour), 0u) << outlineColour << " is a fill";
  // Two lines of the outline's pixels across the changed cell's left edge, the fill between.
  const ElementBox* cell = Find(map.layout, "td", "c1-21");
  ASSERT_NE(cell, nullptr);
  // Eight pixels to the right from the cell's left edge at half its height, black as '#' and
  // others as '.'. Runs are then reduced to one character, so "##..##.." becomes "#.#." and the
  // check holds whatever the thickness of the lines.
  std::string across;
  for (int x = static_cast<int>(cell->left); x < static_cast<int>(cell->left) + 8; ++x)
    across += map.pixels.At(x, static_cast<int>((cell->top + cell->bottom) / 2)) == 0 ? '#' : '.';
  std::string runs = across;
  runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
  EXPECT_EQ(runs.substr(0, 3), "#.#") << across;
}

struct FindingCase {
  int table;
  int opcode;
  const char* name;
  unsigned char operands;
};

// Entries that check finds fault with, in every table, and one clean entry beside each.
constexpr FindingCase FaultyEntries[] = {
    {1, 0x05, "JMP", 0x78}, {1, 0x07, "JMP", 0x10}, {1, 0x08, "JR", 0x78},  {2, 0x10, "LX", 0x90},
    {2, 0x11, "LY", 0x10},  {3, 0x01, " X", 0x10},  {3, 0x02, "X", 0x10},   {4, 0x85, "FH", 0x03},
    {4, 0x86, "***_87", 0x00}, {4, 0x87, "FI", 0x30},
};

// Every cell that check names is marked, with check's words under its matrix and a legend
// line that counts them; no other cell is.
TEST_F(MapLayoutTest, FindingsAreMarkedOnTheirCells) {
  std::string image = DefaultImage();
  for (const FindingCase& entry : FaultyEntries) image = WithEntry(image, entry.table, entry.opcode, entry.name, entry.operands);
  // The window is this tall so that marks in all four tables are on the screenshot; ColourInside
  // gives OffTheShot for those below it.
  const RenderedMap map = Render(image, 1280, 2800);
  const RunResult checked = Tool({"check", "t.tbl"});
  EXPECT_EQ(checked.code, 1);
  std::set<std::string> faulty;
  std::vector<std::string> lines;
  int perTable[5] = {};
  for (const std::string& line : LinesOf(checked.out)) {
    int table = 0;
    char opcode[3] = {};
    // Takes the table digit, skips the spaces or colons after it, and reads two hex digits, for
    // which opcode has room with the closing zero. The skipped part is not counted, hence 2. Table
    // 1 and "05" make the id "c1-05".
    ASSERT_EQ(std::sscanf(line.c_str(), "t.tbl: %1d%*[ :]%2[0-9A-F]: ", &table, opcode), 2) << line;
    faulty.insert("c" + std::to_string(table) + "-" + opcode);
    lines.push_back(line.substr(std::strlen("t.tbl: ")));
    ++perTable[table];
  }
  // Five of the ten entries are reported. The others are neighbours that must stay unmarked: c1-08
  // has the same operand byte as the reported c1-05.
  EXPECT_EQ(faulty, (std::set<std::string>{"c1-05", "c2-10", "c3-01", "c4-85", "c4-86"}));
  std::set<std::string> marked;
  for (const ElementBox& element : map.layout.elements)
    if (element.tag == "td" && HasClass(element, "finding")) marked.insert(element.id);
  EXPECT_EQ(marked, faulty);
  // Each mark is drawn in its cell's top right corner, black on the fill.
  for (const std::string& id : faulty) {
    const ElementBox* cell = Find(map.layout, "td", id);
    ASSERT_NE(cell, nullptr) << id;
    // A mark carries no id of its cell, so it is matched by position: its box must lie wholly
    // within the cell's.
    const ElementBox* mark = nullptr;
    for (const ElementBox& element : map.layout.elements)
      if (element.classes == "fm" && element.left >= cell->left && element.right <= cell->right &&
          element.top >= cell->top && element.bottom <= cell->bottom)
        mark = &element;
    ASSERT_NE(mark, nullptr) << id;
    EXPECT_GT(mark->left, (cell->left + cell->right) / 2) << id;
    EXPECT_LT(mark->bottom, (cell->top + cell->bottom) / 2) << id;
    EXPECT_EQ(ColourInside(map.pixels, *mark), 0x000000u) << id;
  }
  const std::string dom = Unescaped(DumpDom(browser, PathOf("page.html")).out);
  for (const std::string& line : lines) EXPECT_NE(dom.find("<li>" + line + "</li>"), std::string::npos) << line;
  for (int table = 1; table <= 4; ++table) {
    // The first list of a section is its legend, so the count is looked for there and not in the
    // list of findings below the matrix. The expected counts are 1, 1, 1 and 2.
    const std::string section = Between(dom, dom.find("<section id=\"t" + std::to_string(table) + "\""), "<ul", "</ul>");
    EXPECT_NE(section.find("check finding: " + std::to_string(perTable[table]) + "</li>"), std::string::npos)
        << table << ": " << section;
  }
}

TEST_F(MapTest, TheDiffOutlinesExactlyTheChangedCellsWithTheirOldEntries) {
  const std::string old = WithEntry(WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78), 2, 0x10, "LX", 0x10);
  const std::string now = WithEntry(WithEntry(WithEntry(old, 1, 0x05, "JUMP", 0x78), 2, 0x10, "LX", 0x30), 4, 0x81,
                                    "<FADD>", 0);
  // The entry at c3-00 is written into the old table alone, yet the expected result below leaves
  // it out: "Std_00" without operands there must not count as a change.
  const std::string dom = MapDom(now, WithEntry(old, 3, 0x00, "Std_00", 0));
  std::map<std::string, std::string> changed;
  for (const Cell& cell : CellsOf(dom))
    if (cell.classes.find("changed") != std::string::npos) changed[cell.id] = cell.old;
    else EXPECT_EQ(cell.old, "") << cell.id;
  // Comparing the whole map catches a missing cell, an extra one and a wrong old text together.
  // The three cases are a new name, new operands, and an entry where there was none.
  EXPECT_EQ(changed, (std::map<std::string, std::string>{
                         {"c1-05", "was JMP rel+,rel-"}, {"c2-10", "was LX byte"}, {"c4-81", "was free"}}));
  // The heading counts the changes of all tables, 3, while the legend line checked below counts
  // those of one table, 1.
  EXPECT_NE(dom.find("<span class=\"changes\" id=\"changes\">3 entries changed from old.tbl</span>"), std::string::npos);
  EXPECT_NE(dom.find("<h1>Opcode map of t.tbl</h1>"), std::string::npos);
  EXPECT_NE(dom.find("<li><span class=\"sw was\"></span>changed: 1</li>"), std::string::npos);
}

TEST_F(MapTest, EachTablePrintsOnALandscapePageOfItsOwn) {
  MapDom(HostileTable());
  const BrowserRun printed = PrintToPdf(browser, PathOf("page.html"), PathOf("page.pdf"));
  ASSERT_EQ(printed.code, 0) << printed.err;
  const std::string pdf = ReadFile("page.pdf");
  int pages = 0;
  // Page objects are counted in the raw bytes of the PDF. "/Type /Pages", the page tree's node,
  // begins with the same text and is taken out by comparing twelve characters.
  for (std::size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; ++at)
    pages += pdf.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
  EXPECT_EQ(pages, 4);
  const std::string box = Between(pdf, 0, "/MediaBox [", "]");
  double left = 0, bottom = 0, right = 0, top = 0;
  // The box lists left, bottom, right and top, so "0 0 842 595" is 842 wide and 595 high and
  // passes as landscape. Just the first box in the file is read.
  ASSERT_EQ(std::sscanf(box.c_str(), "%lf %lf %lf %lf", &left, &bottom, &right, &top), 4) << box;
  EXPECT_GT(right - left, top - bottom) << "landscape";
}

// A file's name makes no markup.
TEST_F(ToolTest, MapShowsTheFileNameEscaped) {
  WriteFile("a<b>&\"c.tbl", DefaultImage());
  const RunResult made = Tool({"map", "a<b>&\"c.tbl"});
  EXPECT_EQ(made.code, 0);
  EXPECT_NE(made.out.find("<h1>Opcode map of a&lt;b&gt;&amp;&quot;c.tbl</h1>"), std::string::npos);
  EXPECT_NE(made.out.find("<title>Opcode map of a&lt;b&gt;&amp;&quot;c.tbl</title>"), std::string::npos);
}

TEST_F(ToolTest, MapReportsWhatItCannotRead) {
  WriteFile("t.tbl", DefaultImage());
  const RunResult missing = Tool({"map", "t.tbl", "--diff", "none.tbl"});
  EXPECT_EQ(missing.code, 1);
  // Standard output must be empty, so a caller that redirects it is not left with part of a page.
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mnemo-table: cannot read none.tbl: No such file or directory\n");
  // Both tables cannot come from the one standard input, so this is a usage error with code 2,
  // like the missing value of --diff below, and not the code 1 of an unreadable file.
  EXPECT_EQ(Tool({"map", "-", "--diff", "-"}, DefaultImage()).code, 2);
  EXPECT_EQ(Tool({"map", "t.tbl", "--diff"}).code, 2);
}

}  // namespace
