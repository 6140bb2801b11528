// The grid screen as the terminal shows it: frame glyphs, cells, highlight colours, paging
// and the clear command, down to the bytes of the saved file.
#include <gtest/gtest.h>

#include <vector>

#include "harness/keys.h"
#include "support/grid_picture.h"
#include "support/mik_code_page.h"
#include "support/mnemo_session.h"
#include "support/output_stream.h"
#include "support/table_image.h"

namespace e2e {
namespace {

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The text of the grid rows and the highlight band, for waiting on.
bool GridShown(VtermTerminal& terminal, std::string_view image, int kind, int top, int current) {
  for (int row = 6; row <= 23; ++row)
    if (terminal.RowText(row) != GridRow(image, kind, top, row)) return false;
  return terminal.Attribute(BandColumn(current), BandRow(current, top)) == 0x70;
}

// The whole grid screen of a page, with the highlight on one entry.
void ExpectGrid(VtermTerminal& terminal, std::string_view image, int kind, int top,
                int current) {
  EXPECT_EQ(terminal.RowText(1), TitleRow(kind));
  for (int row : {2, 3, 4, 5, 24}) EXPECT_EQ(terminal.RowText(row), MikText(FrameBytes(row))) << row;
  for (int row = 6; row <= 23; ++row)
    EXPECT_EQ(terminal.RowText(row), GridRow(image, kind, top, row)) << "row " << row;
  EXPECT_EQ(terminal.RowText(25), Padded(IdleStatus));
  int bandRow = BandRow(current, top), bandColumn = BandColumn(current);
  int wrongColours = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool inBand = row == bandRow && column >= bandColumn && column < bandColumn + 18;
      int expected = inBand ? 0x70 : 0x07;
      if (terminal.Attribute(column, row) != expected && ++wrongColours <= 5)
        ADD_FAILURE() << "attribute at column " << column << " row " << row << ": "
                      << std::hex << terminal.Attribute(column, row) << " expected " << expected;
    }
  }
  EXPECT_FALSE(terminal.Cursor().visible);
}

struct Movement {
  const char* name;
  int kind;
  std::vector<std::string_view> keys;
  int top;      // first entry of the page shown afterwards
  int current;  // the highlighted entry
};

void PrintTo(const Movement& value, std::ostream* out) { *out << value.name; }

std::vector<std::string_view> Repeat(std::string_view key, int times) {
  return std::vector<std::string_view>(static_cast<std::size_t>(times), key);
}

std::vector<std::string_view> Then(std::vector<std::string_view> a,
                                   const std::vector<std::string_view>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class GridMoves : public testing::TestWithParam<Movement> {};

TEST_P(GridMoves, ShowsThePageAndHighlight) {
  const Movement& move = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.OpenTable(move.kind)) << session.Terminal().ScreenText();
  session.Burst(move.keys);
  session.Terminal().WaitUntil(
      [&] { return GridShown(session.Terminal(), session.TableWritten(), move.kind, move.top,
                             move.current); });
  ExpectGrid(session.Terminal(), session.TableWritten(), move.kind, move.top, move.current);
  ASSERT_TRUE(session.BackToMenu());
  EXPECT_TRUE(session.Terminal().Cursor().visible);
  session.Choose("0");
  EXPECT_EQ(session.Terminal().WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
}

using namespace keys;

INSTANTIATE_TEST_SUITE_P(
    Keys, GridMoves,
    testing::Values(
        Movement{"Opened", 1, {}, 0, 0},
        Movement{"OpenedLong", 2, {}, 0, 0},
        Movement{"OpenedStd", 3, {}, 0, 0},
        Movement{"OpenedFp", 4, {}, 0, 0},
        Movement{"EndShowsLastPage", 1, {End}, 184, 255},
        Movement{"HomeFromLastPage", 1, {End, Home}, 0, 0},
        Movement{"RightAtRowEndWraps", 1, Repeat(Right, 5), 0, 5},
        Movement{"LeftAtRowStartWraps", 1, {Down, Left}, 0, 3},
        Movement{"UpAndLeftAtFirstEntry", 1, {Up, Left}, 0, 0},
        Movement{"DownAtLastRowStays", 1, {End, Down, Right}, 184, 255},
        Movement{"DownLeavesPageByAPage", 1, Repeat(Down, 18), 72, 72},
        Movement{"UpLeavesPageByARow", 1, Then(Repeat(Down, 18), {Up}), 68, 68},
        Movement{"LeftLeavesPageByARow", 1, Then(Repeat(Down, 18), {Left}), 68, 71},
        Movement{"RightLeavesPageByAPage", 1, Then(Repeat(Down, 17), Repeat(Right, 4)), 72, 72},
        Movement{"DownNearEndShowsLastPage", 1,
                 Then(Repeat(Down, 36), Then(Repeat(Down, 17), {Right, Down})), 184, 217},
        Movement{"LongDownShowsLastPage", 2, Repeat(Down, 18), 56, 72},
        Movement{"FpEnd", 4, {End}, 56, 127},
        Movement{"StdNeverPages", 3, Then(Repeat(Down, 20), {End}), 0, 63},
        Movement{"PageKeysDoNothing", 1, {PageDown, PageUp, F1, "x", "\t"}, 0, 0}),
    [](const testing::TestParamInfo<Movement>& info) { return info.param.name; });

// The same moves as other terminals send them: Linux console and tmux, application cursor
// mode, rxvt, and a kitty-style modifier form.
INSTANTIATE_TEST_SUITE_P(
    OtherTerminals, GridMoves,
    testing::Values(Movement{"LinuxEnd", 1, {"\x1b[4~"}, 184, 255},
                    Movement{"LinuxHome", 1, {"\x1b[4~", "\x1b[1~"}, 0, 0},
                    Movement{"RxvtEndAndHome", 2, {"\x1b[8~", "\x1b[7~", "\x1b[C"}, 0, 1},
                    Movement{"ApplicationModeArrows", 1, {"\x1bOB", "\x1bOC", "\x1bOC", "\x1bOD"}, 0, 5},
                    Movement{"ApplicationModeEnd", 4, {"\x1bOF"}, 56, 127},
                    Movement{"ApplicationModeHome", 4, {"\x1bOF", "\x1bOH"}, 0, 0}),
    [](const testing::TestParamInfo<Movement>& info) { return info.param.name; });

TEST(Grid, FrameUsesTheBoxDrawingGlyphs) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.OpenTable(1));
  VtermTerminal& terminal = session.Terminal();
  // The corners and joints, by column and row, as the user sees them.
  struct Glyph {
    int column, row;
    const char* text;
  } glyphs[] = {{1, 2, "┌"},  {2, 2, "─"},  {4, 2, "┬"},  {80, 2, "┐"}, {1, 3, "│"},
                {1, 5, "├"},  {4, 5, "┼"},  {80, 5, "┤"}, {1, 24, "└"}, {23, 24, "┴"},
                {80, 24, "┘"}, {61, 14, "│"}};
  for (const Glyph& glyph : glyphs)
    EXPECT_EQ(terminal.Cell(glyph.column, glyph.row).text, glyph.text)
        << "column " << glyph.column << " row " << glyph.row;
}

// Clear gives the entry its default name and no operands, and the saved file holds exactly
// that change.
struct ClearCase {
  const char* name;
  int kind;
  std::vector<std::string_view> moves;
  int index;
};

void PrintTo(const ClearCase& value, std::ostream* out) { *out << value.name; }

class GridClear : public testing::TestWithParam<ClearCase> {};

TEST_P(GridClear, SavesTheClearedEntry) {
  const ClearCase& clear = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.OpenTable(clear.kind));
  VtermTerminal& terminal = session.Terminal();
  session.Burst(clear.moves);
  session.Key("C");
  std::string expected = session.TableWritten();
  SetEntry(expected, clear.kind, clear.index, ClearedName(clear.kind, clear.index), 0);
  int top = clear.index < 72 ? 0 : LayoutOf(clear.kind).entries - 72;
  int row = BandRow(clear.index, top);
  EXPECT_TRUE(terminal.WaitUntil(
      [&] { return terminal.RowText(row) == GridRow(expected, clear.kind, top, row); }))
      << terminal.RowText(row);
  EXPECT_EQ(terminal.RowText(25), Padded(IdleStatus));
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer('Y'));
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, GridClear,
    testing::Values(ClearCase{"FirstYcode", 1, {}, 0},
                    ClearCase{"LastYcode", 1, {End}, 255},
                    ClearCase{"Ycode1F", 1, Then(Repeat(Down, 7), Repeat(Right, 3)), 0x1F},
                    ClearCase{"LongFive", 2, {Down, Right}, 5},
                    ClearCase{"StdLast", 3, {End}, 63},
                    ClearCase{"FpFirstIs80", 4, {}, 0},
                    ClearCase{"FpLastIsFF", 4, {End}, 127}),
    [](const testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

TEST(Grid, ClearsInTwoTablesAreBothSaved) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.OpenTable(2));
  session.Keys({Right, "c"});
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.OpenTable(4));
  // Reopening starts at entry 0 again.
  ExpectGrid(session.Terminal(), session.TableWritten(), 4, 0, 0);
  session.Keys({End, "c"});
  ASSERT_TRUE(session.BackToMenu());
  ASSERT_TRUE(session.QuitAndAnswer('y'));
  EXPECT_EQ(session.Terminal().WaitForExit().code, 0);
  std::string expected = session.TableWritten();
  SetEntry(expected, 2, 1, "LYC_01", 0);
  SetEntry(expected, 4, 127, "FP__FF", 0);
  EXPECT_EQ(session.TableOnDisk(), expected);
}

// Names of a damaged table that hold the console's controls, in the first and the last rows
// of both pages: each byte shows as its glyph in its own cell, nothing rings, and the title,
// frame, status line and highlight stay where they belong.
TEST(Grid, ControlBytesInNamesShowAsGlyphs) {
  std::string table = FixtureTable();
  const std::string names[] = {"\n\n\n\n\n\n\n", "AB\rCD\r\r", "\b\b\bX\b\b\b", "\a\a\aY\a\a\a",
                               "\n\r\b\a\n\r\b"};
  for (int first : {0, 64, 68, 248, 252})
    for (int index = first; index < first + 4; ++index)
      SetEntry(table, 1, index, names[index % 5], EntryOperands(table, 1, index));
  MnemoSession session(table);
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  std::size_t streamStart = terminal.BytesReceived();
  int bellsBefore = terminal.Bells();
  ASSERT_TRUE(session.OpenTable(1)) << terminal.ScreenText();
  ExpectGrid(terminal, table, 1, 0, 0);
  struct Glyph {
    int column, row;
    const char* text;
  } glyphs[] = {{6, 6, "◙"},   {12, 6, "◙"},  {27, 6, "♪"},  {30, 6, "♪"},  {44, 6, "◘"},
                {47, 6, "X"},   {63, 6, "•"},  {66, 6, "Y"},  {6, 22, "◙"},  {7, 22, "♪"},
                {8, 22, "◘"},   {9, 22, "•"},  {46, 22, "♪"}, {66, 22, "X"}, {6, 23, "•"},
                {9, 23, "Y"},   {44, 23, "◙"}, {63, 23, "A"}, {65, 23, "♪"}};
  for (const Glyph& glyph : glyphs)
    EXPECT_EQ(terminal.Cell(glyph.column, glyph.row).text, glyph.text)
        << "column " << glyph.column << " row " << glyph.row;
  session.Key(keys::End);
  ASSERT_TRUE(terminal.WaitUntil([&] { return GridShown(terminal, table, 1, 184, 255); }))
      << terminal.ScreenText();
  ExpectGrid(terminal, table, 1, 184, 255);
  EXPECT_EQ(terminal.Bells(), bellsBefore);
  std::vector<std::string> problems =
      UnexpectedOutput(std::string_view(terminal.RawOutput()).substr(streamStart));
  for (std::size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), table);
}

// Operand kinds without a name show as the bell, two hex digits and "?": the bell sounds
// and takes no column while the blank fill counts it, so the cell ends a column early and
// its last column keeps what the page before showed there.
TEST(Grid, UnnamedOperandKindsRingAndLeaveTheLastColumn) {
  std::string table = FixtureTable();
  SetEntry(table, 1, 0, "AAAA", 0x7F);   // kinds 7 and 15: all 9 columns
  SetEntry(table, 1, 72, "BBBB", 0x9F);  // kind 9 (unnamed), then 15
  SetEntry(table, 1, 73, "CCCC", 0xB0);  // unnamed 11 alone
  SetEntry(table, 1, 1, "DDDD", 0x7F);
  MnemoSession session(table);
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  EXPECT_EQ(terminal.Text(6, 6, 17), "AAAA    rel+,spec");
  int bellsBefore = terminal.Bells();
  session.Burst(Repeat(Down, 18));
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Text(2, 6, 2) == "48"; }));
  EXPECT_EQ(terminal.Text(6, 6, 17), "BBBB    09?,specc");
  EXPECT_EQ(terminal.Text(25, 6, 17), "CCCC    0B?     c");
  EXPECT_EQ(terminal.Bells() - bellsBefore, 2);
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

}  // namespace
}  // namespace e2e
