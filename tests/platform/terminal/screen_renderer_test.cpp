#include "platform/terminal/screen_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <span>
#include <string>

#include "platform/text/mik_glyphs.h"
#include "platform/terminal/terminal_capabilities.h"

namespace {

// A minimal terminal of our own: CUP, CUU/CUD/CUF/CUB, CHA, VPA, SGR, ED 0 and 2, EL 0, ECH,
// DECSTBM, IL, DL, RI, REP, DEC private modes, DECSCUSR and the Linux cursor form; CR, LF
// (scrolling the region from its last row) and BS; UTF-8 text with autowrap off. Anything else it meets fails the test, so a raw screen byte cannot
// slip through. Erasing and inserted lines take the pen's colours (background-colour
// erase), and the pen must then be the default one, so that terminals without it agree.
struct ModelTerminal {
  std::string glyphs[ScreenRows][ScreenColumns];
  Pen pens[ScreenRows][ScreenColumns];
  Pen pen = {39, 49, false};
  int column = 1;
  int row = 1;
  bool autowrap = true;
  bool cursorVisible = true;
  int cursorShapeCode = -1;  // last DECSCUSR or CSI ? n c parameter
  bool scrollAllowed = false;  // an LF on the last row scrolls instead of failing
  int scrolledRows = 0;
  int regionTop = 1;
  int regionBottom = ScreenRows;
  int movedRows = 0;  // rows moved by IL, DL, RI or LF in the region

  ModelTerminal() {
    for (auto& line : glyphs)
      for (auto& glyph : line) glyph = "?";  // unknown contents before the first clear
    for (auto& line : pens)
      for (auto& cellPen : line) cellPen = pen;
  }

  void Sgr(int code) {
    if (code == 0) pen = {39, 49, false};
    else if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) pen.foreground = code;
    else if (code >= 40 && code <= 49) pen.background = code;
    else if (code == 5) pen.blink = true;
    else if (code == 25) pen.blink = false;
    else if (code == 7) pen.reverse = true;
    else if (code == 27) pen.reverse = false;
    else ADD_FAILURE() << "unexpected SGR " << code;
  }

  void Erase(int fromColumn, int fromRow, int toRow) {
    EXPECT_TRUE(pen == (Pen{39, 49, false})) << "erasing in colours that terminals differ in";
    for (int r = fromRow; r <= toRow; ++r)
      for (int c = r == fromRow ? fromColumn : 1; c <= ScreenColumns; ++c) {
        glyphs[r - 1][c - 1] = " ";
        pens[r - 1][c - 1] = pen;
      }
  }

  // IL (down > 0) or DL at the cursor's row, inside the region; the column is left at 1.
  void MoveLines(int count, bool down) {
    ASSERT_TRUE(row >= regionTop && row <= regionBottom) << "IL or DL outside the region";
    count = std::min(count, regionBottom - row + 1);
    movedRows += count;
    for (int step = 0; step < count; ++step) {
      if (down) {
        for (int r = regionBottom; r > row; --r) CopyRow(r - 1, r);
        Erase(1, row, row);
      } else {
        for (int r = row; r < regionBottom; ++r) CopyRow(r + 1, r);
        Erase(1, regionBottom, regionBottom);
      }
    }
    column = 1;
  }

  // RI on the region's top row, LF on its last: the region scrolls by one row.
  void ScrollRegion(bool down) {
    const int savedRow = row;
    const int savedColumn = column;
    row = regionTop;
    MoveLines(1, down);
    row = savedRow;
    column = savedColumn;
  }

  void CopyRow(int from, int to) {
    for (int c = 0; c < ScreenColumns; ++c) {
      glyphs[to - 1][c] = glyphs[from - 1][c];
      pens[to - 1][c] = pens[from - 1][c];
    }
  }

  void Csi(const std::string& bytes, std::size_t& at) {
    bool privateMode = false;
    if (bytes[at] == '?') {
      privateMode = true;
      ++at;
    }
    int parameters[8] = {};
    int count = 0;
    bool any = false;
    while (at < bytes.size() && ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';')) {
      if (bytes[at] == ';') {
        ++count;
      } else {
        parameters[count] = parameters[count] * 10 + (bytes[at] - '0');
        any = true;
      }
      ++at;
    }
    if (any || count > 0) ++count;
    ASSERT_LT(at, bytes.size()) << "unfinished CSI";
    const char final = bytes[at++];
    const int n = parameters[0] == 0 ? 1 : parameters[0];
    if (final != 'b') lastGlyph.clear();
    if (privateMode) {
      if (final == 'h' || final == 'l') {
        if (parameters[0] == 7) autowrap = final == 'h';
        else if (parameters[0] == 25) cursorVisible = final == 'h';
        else ADD_FAILURE() << "unexpected private mode " << parameters[0];
      } else if (final == 'c') {
        cursorShapeCode = parameters[0];
      } else {
        ADD_FAILURE() << "unexpected private CSI final " << final;
      }
      return;
    }
    switch (final) {
      case 'H':
        row = parameters[0] == 0 ? 1 : parameters[0];
        column = count < 2 || parameters[1] == 0 ? 1 : parameters[1];
        break;
      case 'A': row = std::max(1, row - n); break;
      case 'B': row = std::min(ScreenRows, row + n); break;
      case 'C': column = std::min(ScreenColumns, column + n); break;
      case 'D': column = std::max(1, column - n); break;
      case 'G': column = std::min(ScreenColumns, n); break;
      case 'd': row = std::min(ScreenRows, n); break;
      case 'J':
        EXPECT_TRUE(parameters[0] == 0 || parameters[0] == 2);
        if (parameters[0] == 2) Erase(1, 1, ScreenRows);
        else Erase(column, row, ScreenRows);
        break;
      case 'K':
        EXPECT_EQ(parameters[0], 0);
        Erase(column, row, row);
        break;
      case 'X': {
        EXPECT_TRUE(pen == (Pen{39, 49, false})) << "erasing in colours that terminals differ in";
        for (int c = column; c < column + n && c <= ScreenColumns; ++c) {
          glyphs[row - 1][c - 1] = " ";
          pens[row - 1][c - 1] = pen;
        }
        break;
      }
      case 'b':
        ASSERT_FALSE(lastGlyph.empty()) << "REP without a glyph before it";
        for (int repeat = 0; repeat < n; ++repeat) Print(lastGlyph);
        break;
      case 'r':
        regionTop = parameters[0] == 0 ? 1 : parameters[0];
        regionBottom = count < 2 || parameters[1] == 0 ? ScreenRows : parameters[1];
        EXPECT_LT(regionTop, regionBottom);
        row = 1;
        column = 1;
        break;
      case 'L': MoveLines(n, true); break;
      case 'M': MoveLines(n, false); break;
      case 'm':
        if (count == 0) Sgr(0);
        for (int index = 0; index < count; ++index) Sgr(parameters[index]);
        break;
      case ' ':
        ASSERT_LT(at, bytes.size());
        EXPECT_EQ(bytes[at++], 'q');
        cursorShapeCode = parameters[0];
        break;
      default: ADD_FAILURE() << "unexpected CSI final " << final;
    }
  }

  std::string lastGlyph;  // what REP repeats; a control or sequence in between forgets it

  void Print(const std::string& glyph) {
    ASSERT_FALSE(autowrap) << "text drawn with autowrap on";
    lastGlyph = glyph;
    glyphs[row - 1][column - 1] = glyph;
    pens[row - 1][column - 1] = pen;
    if (column < ScreenColumns) ++column;
  }

  void Apply(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const auto byte = static_cast<uint8_t>(bytes[at]);
      if (byte == 0x1B) {
        ASSERT_LT(at + 1, bytes.size());
        if (bytes[at + 1] == 'M') {
          lastGlyph.clear();
          at += 2;
          if (row == regionTop) ScrollRegion(true);
          else row = std::max(1, row - 1);
          continue;
        }
        ASSERT_EQ(bytes[at + 1], '[') << "only CSI sequences and RI are expected";
        at += 2;
        Csi(bytes, at);
        continue;
      }
      ++at;
      if (byte < 0x20) lastGlyph.clear();
      if (byte == '\r') column = 1;
      else if (byte == '\n' && row == ScreenRows && scrollAllowed) ++scrolledRows;
      else if (byte == '\n' && row == regionBottom) ScrollRegion(false);
      else if (byte == '\n') ASSERT_LT(row++, ScreenRows) << "LF on the last row scrolls";
      else if (byte == '\b') column = std::max(1, column - 1);
      else if (byte < 0x20 || byte == 0x7F) FAIL() << "raw control byte " << int(byte);
      else if (byte < 0x80) Print(std::string(1, static_cast<char>(byte)));
      else {
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        ASSERT_NE(length, 0) << "stray UTF-8 byte";
        ASSERT_LE(at - 1 + length, bytes.size());
        const std::string glyph = bytes.substr(at - 1, length);
        // A C1 control encoded as UTF-8 would act as a control on some terminals.
        EXPECT_FALSE(byte == 0xC2 && static_cast<uint8_t>(glyph[1]) < 0xA0) << "C1 control";
        at += length - 1;
        Print(glyph);
      }
    }
  }

  void ExpectShows(const ScreenState& screen) const {
    EXPECT_TRUE(regionTop == 1 && regionBottom == ScreenRows) << "a scroll region left set";
    for (int r = 0; r < ScreenRows; ++r)
      for (int c = 0; c < ScreenColumns; ++c) {
        const ScreenCell cell = screen.cells[r][c];
        ASSERT_EQ(glyphs[r][c], std::string(MikGlyphs[cell.character]))
            << "cell " << c + 1 << "," << r + 1;
        ASSERT_TRUE(pens[r][c] == PenOfAttribute(cell.attribute)) << "cell " << c + 1 << "," << r + 1;
      }
    EXPECT_EQ(cursorVisible, screen.cursorVisible);
    if (screen.cursorVisible) {
      EXPECT_EQ(column, screen.cursorColumn);
      EXPECT_EQ(row, screen.cursorRow);
    }
  }
};

// The first code point of a glyph's UTF-8.
uint32_t CodePoint(std::string_view glyph) {
  const auto lead = static_cast<uint8_t>(glyph[0]);
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int index = 1; index < length; ++index) code = code << 6 | (static_cast<uint8_t>(glyph[index]) & 0x3F);
  return code;
}

// The same frames through libvterm, a terminal emulator of other hands: each cell's
// character, its colours as SGR set them (the default ones told from black), blink, and
// the cursor's position. It may be larger than the screen.
class EmulatorScreen {
 public:
  explicit EmulatorScreen(int columns = ScreenColumns, int rows = ScreenRows)
      : columns_(columns), rows_(rows), vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  ~EmulatorScreen() { vterm_free(vterm_); }
  EmulatorScreen(const EmulatorScreen&) = delete;
  EmulatorScreen& operator=(const EmulatorScreen&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  void Reset() { vterm_screen_reset(screen_, 1); }

  // Every cell beyond the screen's 80 x 25 shows the mark.
  void Mark(char mark) {
    std::string bytes;
    for (int row = 1; row <= rows_; ++row) {
      const int from = row <= ScreenRows ? ScreenColumns + 1 : 1;
      if (from > columns_) continue;
      bytes += "\x1B[" + std::to_string(row) + ";" + std::to_string(from) + "H" + std::string(columns_ - from + 1, mark);
    }
    Feed(bytes);
  }
  int CellsBeyondWithout(char mark) const {
    int count = 0;
    for (int r = 0; r < rows_; ++r)
      for (int c = r < ScreenRows ? ScreenColumns : 0; c < columns_; ++c) {
        VTermScreenCell shown{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &shown);
        count += shown.chars[0] == static_cast<uint32_t>(mark) ? 0 : 1;
      }
    return count;
  }

  void ExpectShows(const ScreenState& screen) const {
    int wrong = 0;
    for (int r = 0; r < ScreenRows; ++r)
      for (int c = 0; c < ScreenColumns; ++c) {
        VTermScreenCell shown{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &shown);
        const ScreenCell cell = screen.cells[r][c];
        const uint32_t character = shown.chars[0] == 0 ? U' ' : shown.chars[0];
        const Pen pen = {Foreground(shown.fg), Background(shown.bg), shown.attrs.blink != 0, shown.attrs.reverse != 0};
        if (character == CodePoint(MikGlyphs[cell.character]) && pen == PenOfAttribute(cell.attribute)) continue;
        if (++wrong <= 3)
          ADD_FAILURE() << "libvterm: cell " << c + 1 << "," << r + 1 << " shows U+" << std::hex << character
                        << std::dec << " in " << int(pen.foreground) << ";" << int(pen.background)
                        << (pen.reverse ? " reversed" : "");
      }
    EXPECT_EQ(wrong, 0);
    if (!screen.cursorVisible) return;
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &cursor);
    EXPECT_EQ(cursor.col + 1, screen.cursorColumn) << "libvterm's cursor";
    EXPECT_EQ(cursor.row + 1, screen.cursorRow) << "libvterm's cursor";
  }

 private:
  static uint8_t Foreground(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 39;
    const int index = colour.indexed.idx;
    return static_cast<uint8_t>(index < 8 ? 30 + index : 90 + index - 8);
  }
  static uint8_t Background(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 49;
    return static_cast<uint8_t>(40 + colour.indexed.idx);
  }

  int columns_;
  int rows_;
  VTerm* vterm_;
  VTermScreen* screen_;
};

ScreenState BlankScreen() {
  ScreenState screen{};
  for (auto& line : screen.cells)
    for (ScreenCell& cell : line) cell = {0x20, 0x07};
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
  screen.cursorFirstLine = 14;
  screen.cursorLastLine = 15;
  screen.cursorVisible = true;
  return screen;
}

// CSI sequences with digit parameters that end in final.
int CountCsi(const std::string& bytes, char final) {
  int count = 0;
  for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
    if (bytes[at] != 0x1B || bytes[at + 1] != '[') continue;
    std::size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    if (end < bytes.size() && bytes[end] == final) ++count;
  }
  return count;
}

int CountSgr(const std::string& bytes) { return CountCsi(bytes, 'm'); }

int Occurrences(const std::string& bytes, std::string_view part) {
  int count = 0;
  for (std::size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++count;
  return count;
}

// A row unlike the others of its letters to its last column, with a grey band in the middle.
void FillRow(ScreenState& screen, int row, int seed, char letters = 'A') {
  for (int column = 1; column <= ScreenColumns; ++column) {
    const bool band = column >= 30 && column < 48;
    screen.cells[row - 1][column - 1] = {static_cast<uint8_t>(letters + (seed * 7 + column) % 26),
                                         static_cast<uint8_t>(band ? 0x70 : 0x07)};
  }
}

// Up to changes - 1 cells get another character or attribute; the cursor goes anywhere.
void ChangeAtRandom(ScreenState& screen, std::mt19937& random, int changes, std::span<const uint8_t> attributes) {
  for (int change = static_cast<int>(random() % changes); change > 0; --change) {
    ScreenCell& cell = screen.cells[random() % ScreenRows][random() % ScreenColumns];
    if (random() % 3) cell.character = static_cast<uint8_t>(random());
    if (random() % 3 == 0) cell.attribute = attributes[random() % attributes.size()];
  }
  screen.cursorColumn = 1 + static_cast<int>(random() % ScreenColumns);
  screen.cursorRow = 1 + static_cast<int>(random() % ScreenRows);
  screen.cursorVisible = random() % 4 != 0;
}

class RendererTest : public testing::Test {
 protected:
  void SetUp() override { Restart({}); }
  void Restart(RendererOptions options) {
    StartScreenRenderer(renderer, options);
    screen = BlankScreen();
    model = ModelTerminal();
    emulator.Reset();
    Frame();
  }
  std::string Frame() {
    std::string out;
    RenderScreen(renderer, screen, out);
    model.Apply(out);
    model.ExpectShows(screen);
    emulator.Feed(out);
    emulator.ExpectShows(screen);
    return out;
  }
  // What the frame would take drawn as cells only, from the same state.
  std::size_t CellsOnlyBytes() const {
    ScreenRenderer copy = renderer;
    copy.options = ConservativeControls;
    copy.options.eraseLine = false;
    copy.options.eraseDisplay = false;
    copy.options.repeat = false;
    std::string out;
    RenderScreen(copy, screen, out);
    return out.size();
  }
  ScreenRenderer renderer;
  ScreenState screen;
  ModelTerminal model;
  EmulatorScreen emulator;
};

TEST_F(RendererTest, UnchangedScreenSendsNothing) {
  EXPECT_EQ(Frame(), "");
  screen.cells[3][3].character = 0x00;  // shows blank like the blank already there
  EXPECT_EQ(Frame(), "");
}

TEST_F(RendererTest, OneChangedCellIsCheap) {
  screen.cells[4][9].character = 'X';
  const std::string out = Frame();
  // A position, the glyph, a position back: no colour, no other cells.
  EXPECT_LE(out.size(), 11u) << out;
  EXPECT_EQ(CountSgr(out), 0);
  // A neighbour, then moving on: relative moves beat positions.
  screen.cells[4][10].character = 'Y';
  screen.cursorColumn = 12;
  screen.cursorRow = 5;
  EXPECT_LE(Frame().size(), 8u);
}

TEST_F(RendererTest, RecolouredBandSetsTheColourOnce) {
  for (int column = 0; column < ScreenColumns; ++column) screen.cells[9][column].attribute = 0x1F;
  const std::string out = Frame();
  EXPECT_EQ(CountSgr(out), 1);  // the pen may stay in the band's colours afterwards
  EXPECT_LE(out.size(), 80u + 30u);
  // Back to the default colours: one reset, not a code per component.
  for (int column = 0; column < ScreenColumns; ++column) screen.cells[9][column].attribute = 0x07;
  const std::string back = Frame();
  EXPECT_EQ(CountSgr(back), 1);
  EXPECT_NE(back.find("\x1B[m"), std::string::npos);
}

TEST_F(RendererTest, FullScreenIsGlyphsAndOneColour) {
  for (auto& line : screen.cells)
    for (ScreenCell& cell : line) cell = {0xC4, 0x1E};  // box-drawing line, 3 bytes each
  const std::string out = Frame();
  EXPECT_EQ(CountSgr(out), 1);
  EXPECT_LE(out.size(), 2000u * 3 + 25u * 8 + 20u);
}

TEST_F(RendererTest, EveryScreenByteIsShownAsItsGlyph) {
  for (int byte = 0; byte < 256; ++byte)
    screen.cells[byte / ScreenColumns][byte % ScreenColumns] = {static_cast<uint8_t>(byte), 0x07};
  // A name holding ESC [ 2 J is shown, never obeyed.
  const char name[] = "\x1B[2J";
  for (int index = 0; index < 4; ++index)
    screen.cells[20][index].character = static_cast<uint8_t>(name[index]);
  Frame();  // the model fails on any raw control byte or C1 code
  EXPECT_EQ(model.glyphs[20][0], "\xE2\x86\x90");  // ←
}

TEST_F(RendererTest, CursorVisibilityAndShapeFollowTheScreen) {
  screen.cursorVisible = false;
  Frame();
  EXPECT_FALSE(model.cursorVisible);
  screen.cursorVisible = true;
  screen.cursorFirstLine = 0;
  screen.cursorLastLine = 15;
  Frame();
  EXPECT_EQ(model.cursorShapeCode, 1);
  screen.cursorFirstLine = 14;
  Frame();
  EXPECT_EQ(model.cursorShapeCode, 3);
  EXPECT_EQ(Frame(), "");
}

TEST_F(RendererTest, ForgottenContentsAreDrawnWhole) {
  screen.cells[0][0] = {'A', 0x4E};
  Frame();
  ForgetTerminalContents(renderer, ScreenColumns, ScreenRows);
  model = ModelTerminal();
  const std::string out = Frame();  // clears, then draws what is not blank
  EXPECT_NE(out.find("\x1B[2J"), std::string::npos);
}

TEST_F(RendererTest, RandomFramesReproduceTheScreen) {
  std::mt19937 random(2024);
  const uint8_t attributes[] = {0x07, 0x70, 0x1F, 0x4E, 0x8C, 0x0F, 0x00, 0xF7};
  for (int frame = 0; frame < 300; ++frame) {
    ChangeAtRandom(screen, random, 40, attributes);
    Frame();
    if (testing::Test::HasFailure()) FAIL() << "frame " << frame;
  }
}

TEST_F(RendererTest, OnlyBlanksInTheDefaultColoursAreErased) {
  struct EraseCase {
    const char* what;
    uint8_t character;
    uint8_t attribute;
    bool erased;
  };
  const EraseCase cases[] = {
      {"blanks in the default colours", ' ', 0x07, true},
      {"NUL characters in the default colours", 0x00, 0x07, true},
      {"blanks black on black", ' ', 0x00, false},
      {"blanks on grey", ' ', 0x70, false},
      {"blanks white on black", ' ', 0x0F, false},
      {"blinking blanks", ' ', 0x87, false},
  };
  for (const EraseCase& c : cases) {
    Restart({});
    for (int column = 0; column < ScreenColumns; ++column) screen.cells[9][column] = {'x', 0x1F};
    screen.cells[11][5] = {'y', 0x07};
    Frame();
    for (int column = 20; column < ScreenColumns; ++column) screen.cells[9][column] = {c.character, c.attribute};
    const std::size_t cellsOnly = CellsOnlyBytes();
    const std::string out = Frame();  // the model fails an erase in the blue pen
    EXPECT_EQ(CountCsi(out, 'K'), c.erased ? 1 : 0) << c.what;
    EXPECT_EQ(CountCsi(out, 'J'), 0) << c.what << ": row 12 is not blank";
    EXPECT_LE(out.size(), cellsOnly) << c.what;
    if (c.erased) {
      EXPECT_LT(out.size(), 20u) << c.what;
    }
  }
}

TEST_F(RendererTest, AShortBlankTailIsWritten) {
  for (int column = 0; column < 3; ++column) screen.cells[4][column].character = 'a';
  Frame();
  screen.cells[4][2].character = ' ';
  const std::string out = Frame();
  EXPECT_EQ(CountCsi(out, 'K'), 0) << out;
  EXPECT_EQ(Occurrences(out, " "), 1);
}

TEST_F(RendererTest, BlanksToTheEndOfTheScreenAreErasedAtOnce) {
  for (int row = 1; row <= ScreenRows; ++row) FillRow(screen, row, row);
  Frame();
  // A menu of a few short rows on an otherwise blank screen, as after leaving a grid.
  screen = BlankScreen();
  const std::string menu[] = {"Enter Your selection:", "", "  1) First", "  2) Second", "  3) Third"};
  for (int row = 0; row < 5; ++row)
    for (std::size_t column = 0; column < menu[row].size(); ++column)
      screen.cells[row][column].character = static_cast<uint8_t>(menu[row][column]);
  screen.cursorColumn = 22;
  const std::size_t cellsOnly = CellsOnlyBytes();
  const std::string out = Frame();
  EXPECT_EQ(CountCsi(out, 'J'), 1) << out;
  // The menu's glyphs, an erase per row and their moves: far below the blanks of before.
  EXPECT_LT(out.size(), 100u) << out;
  EXPECT_GT(cellsOnly, 1900u);
}

TEST_F(RendererTest, RowsDrawnToTheLastColumnGoOnWithCrLf) {
  for (int row = 1; row <= ScreenRows; ++row) FillRow(screen, row, row);
  const std::string out = Frame();
  EXPECT_EQ(Occurrences(out, "\r\n"), ScreenRows - 1);
  EXPECT_LE(CountCsi(out, 'H'), 1) << "only the cursor's way back home";
  // A single cell in the last column, then one at the start of the next row.
  screen.cursorVisible = false;
  screen.cells[4][ScreenColumns - 1].character = '#';
  screen.cells[5][0].character = '$';
  const std::string next = Frame();
  EXPECT_NE(next.find("#\r\n$"), std::string::npos) << next;
}

// Rows of a block moved by whole rows, the rows they leave drawn anew, maybe a band
// recoloured on a moved row meanwhile; the cursor in the last column.
struct ShiftCase {
  const char* what;
  int top, bottom, rows;  // rows > 0: down
  bool recolour;
  bool region;  // the block ends above the last row
};

TEST_F(RendererTest, RowsThatMovedAreScrolled) {
  const ShiftCase cases[] = {
      {"the grid down one row (Up off its top row)", 6, 23, 1, true, true},
      {"the grid up one row", 6, 23, -1, true, true},
      {"down five rows", 6, 23, 5, false, true},
      {"up ten rows", 6, 23, -10, false, true},
      {"a short block in the middle", 10, 14, 2, true, true},
      {"down to the last row", 3, 25, 2, false, false},
      {"the whole screen up", 1, 25, -3, true, false},
      {"two rows, one of them moved", 12, 13, 1, false, true},
  };
  for (const ShiftCase& c : cases) {
    Restart({});
    for (int row = 1; row <= ScreenRows; ++row) FillRow(screen, row, row);
    screen.cursorColumn = 40;
    screen.cursorRow = c.top;
    Frame();
    const ScreenState before = screen;
    const int count = std::abs(c.rows);
    for (int row = c.top; row <= c.bottom; ++row) {
      const int from = row - c.rows;
      if (from >= c.top && from <= c.bottom) std::copy(before.cells[from - 1], before.cells[from], screen.cells[row - 1]);
      else FillRow(screen, row, row, 'a');
    }
    if (c.recolour) {
      const int moved = c.rows > 0 ? c.top + count : c.top;
      for (int column = 5; column < 23; ++column) screen.cells[moved - 1][column].attribute = 0x4E;
    }
    screen.cursorColumn = ScreenColumns;
    screen.cursorRow = c.bottom;
    const std::size_t cellsOnly = CellsOnlyBytes();
    const int movedBefore = model.movedRows;
    const std::string out = Frame();
    // By IL or DL, or by RI or LF at the region's edge, whichever is shorter.
    EXPECT_EQ(model.movedRows - movedBefore, std::abs(c.rows)) << c.what << ": " << out;
    EXPECT_EQ(CountCsi(out, 'r'), c.region ? 2 : 0) << c.what;
    EXPECT_LT(out.size(), cellsOnly) << c.what;
    // The rows drawn anew (a byte a cell, the grey band's two colour changes, a CR LF), the
    // recoloured band, and the operation with its moves.
    const std::size_t bound = count * (ScreenColumns + 16) + (c.recolour ? 18 : 0) + 60;
    EXPECT_LE(out.size(), bound) << c.what << ": " << out;
    // What the renderer knows stays exact: a cell and a cursor move after the scroll.
    screen.cells[c.top - 1][ScreenColumns - 1] = {'#', 0x1F};
    screen.cursorColumn = 2;
    screen.cursorRow = c.bottom;
    Frame();
    if (testing::Test::HasFailure()) FAIL() << c.what;
  }
}

// A run of one glyph goes as the glyph and REP, where the terminal has it and that is
// shorter; blanks in the middle of a row are erased in place (ECH) where that is shorter.
TEST_F(RendererTest, RunsAndBlanksTakeTheShortestForm) {
  struct RunCase {
    const char* what;
    bool repeat;
    bool eraseCharacters;
    int from, to;       // the cells changed, 1-based, to is past the last
    uint8_t character;  // what they become
    std::string_view present;
    std::string_view absent;
  };
  const RunCase cases[] = {
      {"a run with REP", true, true, 11, 29, 'a', "a\x1B[17b", "aa"},
      {"a run without it", false, true, 11, 29, 'a', "aaaaaaaaaaaaaaaaaa", "\x1B[17b"},
      {"two alike: no REP", true, true, 11, 13, 'a', "aa", "b"},
      {"blanks erased in place", true, true, 11, 29, ' ', "\x1B[18X", "    "},
      {"blanks written without ECH or REP", false, false, 11, 29, ' ', "                  ", "X"},
      {"two blanks: written", true, true, 11, 13, ' ', "  ", "X"},
      {"blanks by REP without ECH", true, false, 11, 29, ' ', " \x1B[17b", "X"},
  };
  for (const RunCase& c : cases) {
    RendererOptions options;
    options.repeat = c.repeat;
    options.eraseCharacters = c.eraseCharacters;
    Restart(options);
    screen.cursorVisible = false;
    for (int column = 1; column <= ScreenColumns; ++column) screen.cells[4][column - 1] = {static_cast<uint8_t>('A' + column % 26), 0x07};
    Frame();
    for (int column = c.from; column < c.to; ++column) screen.cells[4][column - 1].character = c.character;
    const std::string out = Frame();  // the model and libvterm show the screen
    EXPECT_NE(out.find(c.present), std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(out.find(c.absent), std::string::npos) << c.what << ": " << out;
    if (testing::Test::HasFailure()) FAIL() << c.what;
  }
}

TEST_F(RendererTest, OperationsTurnedOffAreNotSent) {
  struct OptionCase {
    const char* what;
    RendererOptions options;
    const char* absent;  // CSI finals that must not appear
    bool noReverseIndex;
  };
  RendererOptions noErase;
  noErase.eraseLine = noErase.eraseDisplay = noErase.eraseCharacters = false;
  RendererOptions neither = ConservativeControls;
  neither.eraseLine = neither.eraseDisplay = false;
  RendererOptions indexOnly;
  indexOnly.insertLine = indexOnly.deleteLine = indexOnly.insertLines = indexOnly.deleteLines = false;
  RendererOptions noRepeat;
  noRepeat.repeat = false;
  const OptionCase cases[] = {
      {"without an entry", ConservativeControls, "LMrXGdb", true},
      {"no erase", noErase, "KJX", false},
      {"neither", neither, "KJLMrXGdb", true},
      {"rows by RI and LF only", indexOnly, "LM", false},
      {"no REP", noRepeat, "b", false},
  };
  for (const OptionCase& c : cases) {
    Restart(c.options);
    for (int row = 1; row <= ScreenRows; ++row) FillRow(screen, row, row);
    Frame();
    for (int row = 23; row > 6; --row) std::copy(screen.cells[row - 2], screen.cells[row - 1], screen.cells[row - 1]);
    FillRow(screen, 6, 6, 'a');
    std::string out = Frame();
    for (int row = 10; row <= ScreenRows; ++row)
      for (ScreenCell& cell : screen.cells[row - 1]) cell = {' ', 0x07};
    out += Frame();
    for (const char* final = c.absent; *final != '\0'; ++final) EXPECT_EQ(CountCsi(out, *final), 0) << c.what << " " << *final;
    if (c.noReverseIndex) {
      EXPECT_EQ(Occurrences(out, "\x1BM"), 0) << c.what;
    }
    // Where the terminal has a scroll region the rows still move, by what it has.
    EXPECT_EQ(model.movedRows > 0, c.options.scrollRegion) << c.what;
  }
}

// One cell written, then another: the move between them is the cheapest form the
// terminal takes, the column unknown after the last one.
TEST_F(RendererTest, MovesTakeTheShortestForm) {
  struct MoveCase {
    const char* what;
    bool editing;
    int fromColumn, fromRow;  // the cell written first
    int toColumn, toRow;
    std::string_view move;
  };
  const MoveCase cases[] = {
      {"column alone (CHA)", true, 49, 5, 9, 5, "\x1B[9G"},
      {"column back without CHA", false, 49, 5, 9, 5, "\r\x1B[8C"},
      {"CR and the blanks before the column", true, 49, 5, 3, 5, "\r  "},
      {"row alone (VPA)", true, 9, 24, 10, 3, "\x1B[3d"},
      {"row up without VPA", false, 9, 24, 10, 3, "\x1B[21A"},
      {"after the last column: LF and CHA", true, 80, 5, 5, 6, "\n\x1B[5G"},
      {"after the last column, a position where CR LF CUF is as long", false, 80, 5, 5, 6, "\x1B[6;5H"},
      {"after the last column to a row's start", true, 80, 5, 1, 6, "\r\n"},
      {"after the last column, back on its row (CHA)", true, 80, 5, 70, 5, "\x1B[70G"},
      {"after the last column, back on its row without CHA", false, 80, 5, 70, 5, "\r\x1B[69C"},
      {"a short way back", true, 20, 7, 17, 7, "\b\b\b\b"},
  };
  for (const MoveCase& c : cases) {
    Restart(c.editing ? RendererOptions{} : ConservativeControls);
    screen.cursorVisible = false;
    screen.cells[c.fromRow - 1][c.fromColumn - 1].character = 'A';
    Frame();
    screen.cells[c.toRow - 1][c.toColumn - 1].character = 'B';
    EXPECT_EQ(Frame(), std::string(c.move) + "B") << c.what;
  }
}

// A cell beside one of another attribute: only the change of pen and the glyph, in the
// shorter of the codes that differ and a reset (an empty first parameter) with the codes.
TEST_F(RendererTest, PenChangesTakeTheShortestForm) {
  struct PenChangeCase {
    uint8_t from, to;
    std::string_view sgr;
  };
  const PenChangeCase cases[] = {
      {0x07, 0x70, "\x1B[7m"},      {0x70, 0x07, "\x1B[m"},        {0x07, 0xF0, "\x1B[5;7m"},
      {0x70, 0xF0, "\x1B[5m"},      {0xF0, 0x70, "\x1B[25m"},      {0x70, 0x1F, "\x1B[;97;44m"},
      {0x1F, 0x70, "\x1B[;7m"},     {0x1F, 0x17, "\x1B[37m"},      {0x8C, 0x0C, "\x1B[25m"},
      {0x8C, 0xF0, "\x1B[;5;7m"},   {0x07, 0x8F, "\x1B[97;40;5m"},    {0x4E, 0x07, "\x1B[m"},
  };
  for (const PenChangeCase& c : cases) {
    Restart({});
    screen.cursorVisible = false;
    screen.cells[4][ScreenColumns - 2] = {'A', c.from};
    Frame();
    screen.cells[4][ScreenColumns - 1] = {'B', c.to};  // the last column
    EXPECT_EQ(Frame(), std::string(c.sgr) + "B") << std::hex << int(c.from) << " to " << int(c.to);
  }
}

// The highlight's reversed pen is reset before blanks are erased, so that the erase leaves
// the default colours on every terminal; a highlight drawn after it reverses again.
TEST_F(RendererTest, AHighlightIsResetBeforeAnErase) {
  for (ScreenCell& cell : screen.cells[4]) cell = {'H', 0xF0};
  Frame();
  for (ScreenCell& cell : screen.cells[4]) cell = {' ', 0x07};
  screen.cells[4][0] = {'x', 0x07};
  const std::string erased = Frame();
  EXPECT_NE(erased.find("\x1B[mx\x1B[K"), std::string::npos) << erased;
  screen.cells[4][1] = {'y', 0x70};
  EXPECT_NE(Frame().find("\x1B[7my"), std::string::npos);
}

TEST_F(RendererTest, RandomScrollsErasesAndChangesReproduceTheScreen) {
  std::mt19937 random(1917);
  const uint8_t attributes[] = {0x07, 0x07, 0x70, 0x1F, 0x4E, 0x8C, 0x00};
  for (int row = 1; row <= ScreenRows; ++row) FillRow(screen, row, row);
  Frame();
  std::size_t sent = 0;
  std::size_t cellsOnly = 0;
  for (int frame = 0; frame < 300; ++frame) {
    if (random() % 2) {
      const int top = 1 + static_cast<int>(random() % (ScreenRows - 1));
      const int bottom = top + 1 + static_cast<int>(random() % (ScreenRows - top));
      const int count = 1 + static_cast<int>(random() % (bottom - top));
      const int rows = random() % 2 ? count : -count;
      const ScreenState before = screen;
      for (int row = top; row <= bottom; ++row) {
        const int from = row - rows;
        if (from >= top && from <= bottom) std::copy(before.cells[from - 1], before.cells[from], screen.cells[row - 1]);
        else FillRow(screen, row, static_cast<int>(random() % 1000));
      }
    }
    if (random() % 4 == 0) {  // a blank tail to a row's end, or to the screen's
      const int row = 1 + static_cast<int>(random() % ScreenRows);
      const int column = 1 + static_cast<int>(random() % ScreenColumns);
      const int lastRow = random() % 3 == 0 ? ScreenRows : row;
      for (int blank = row; blank <= lastRow; ++blank)
        for (int at = blank == row ? column : 1; at <= ScreenColumns; ++at) screen.cells[blank - 1][at - 1] = {' ', 0x07};
    }
    ChangeAtRandom(screen, random, 20, attributes);
    cellsOnly += CellsOnlyBytes();
    sent += Frame().size();
    if (testing::Test::HasFailure()) FAIL() << "frame " << frame;
  }
  EXPECT_LT(sent * 10, cellsOnly * 9) << sent << " against " << cellsOnly << " as cells only";
}

// Erasing and moving lines act on the terminal's whole width, ED on all its rows: on a
// larger terminal what lies beyond the screen stays as it was.
TEST(RendererOnALargerTerminal, NothingBeyondTheScreenChanges) {
  struct SizeCase {
    int columns, rows;
    const char* used;    // CSI finals the frames use
    const char* unused;  // and those they must not
  };
  const SizeCase cases[] = {
      {90, 25, "X", "KJLMr"},
      {80, 28, "Kr", "JX"},  // the rows moved down in a region by IL or RI
      {90, 28, "X", "KJLMr"},
  };
  for (const SizeCase& c : cases) {
    const std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
    ScreenRenderer renderer;
    StartScreenRenderer(renderer, {});
    ForgetTerminalContents(renderer, c.columns, c.rows);
    EmulatorScreen emulator(c.columns, c.rows);
    ScreenState screen = BlankScreen();
    for (int row = 1; row <= ScreenRows; ++row) FillRow(screen, row, row);
    std::string out;
    RenderScreen(renderer, screen, out);
    emulator.Feed(out);
    emulator.Mark('Z');
    out.clear();
    // The grid down a row, then a short menu on a blank screen.
    for (int row = 23; row > 6; --row) std::copy(screen.cells[row - 2], screen.cells[row - 1], screen.cells[row - 1]);
    FillRow(screen, 6, 6, 'a');
    RenderScreen(renderer, screen, out);
    emulator.Feed(out);
    emulator.ExpectShows(screen);
    std::string next;
    screen = BlankScreen();
    for (int column = 0; column < 7; ++column) screen.cells[0][column].character = static_cast<uint8_t>("Choose:"[column]);
    RenderScreen(renderer, screen, next);
    emulator.Feed(next);
    emulator.ExpectShows(screen);
    out += next;
    EXPECT_EQ(emulator.CellsBeyondWithout('Z'), 0) << size;
    for (const char* final = c.used; *final != '\0'; ++final) EXPECT_GT(CountCsi(out, *final), 0) << size << " " << *final;
    for (const char* final = c.unused; *final != '\0'; ++final) EXPECT_EQ(CountCsi(out, *final), 0) << size << " " << *final;
    EXPECT_LT(next.size(), 400u) << size;  // the blanks erased, not written
  }
}

TEST(RendererLinuxConsole, CursorShapesUseTheConsoleForm) {
  struct ShapeCase {
    int first, last, code;
  };
  const ShapeCase cases[] = {{14, 15, 2}, {8, 15, 4}, {0, 15, 6}, {0, 1, 6}};
  for (const ShapeCase& c : cases) {
    ScreenRenderer renderer;
    StartScreenRenderer(renderer, {.linuxConsole = true});
    ScreenState screen = BlankScreen();
    screen.cursorFirstLine = c.first;
    screen.cursorLastLine = c.last;
    std::string out;
    RenderScreen(renderer, screen, out);
    ModelTerminal model;
    model.Apply(out);
    EXPECT_EQ(model.cursorShapeCode, c.code) << c.first << "-" << c.last;
  }
}

// Where the terminal is handed back: a line of its own below what the screen shows.
struct LeavingCase {
  const char* what;
  int cursorColumn, cursorRow;
  int textColumn, textRow;  // where the text stands; row 0: nowhere
  std::string text;
  uint8_t attribute;
  int expectedRow;  // ScreenRows + 1: the terminal has scrolled up by one row
};

TEST(LeavingPosition, StartsALineBelowWhatIsShown) {
  const LeavingCase cases[] = {
      {"blank screen, cursor at a line start", 1, 8, 0, 0, "", 0x07, 8},
      {"blank screen, cursor inside a row", 30, 8, 0, 0, "", 0x07, 8},
      {"text above the cursor row only", 1, 8, 1, 7, "0", 0x07, 8},
      {"text on the cursor row behind the cursor", 1, 8, 10, 8, "x", 0x07, 9},
      {"text on the cursor row before the cursor", 22, 25, 1, 25, "Update changes? (Y/N)", 0x07, 26},
      {"status line under a cursor at its start", 1, 25, 1, 25, "Clear", 0x07, 26},
      {"grid frame below a cursor inside the grid", 80, 23, 1, 24, "\xD3", 0x07, 25},
      {"text rows further down", 80, 6, 70, 20, "rel+", 0x07, 21},
      {"a grey bar of blanks", 1, 10, 1, 12, "       ", 0x70, 13},
      {"blanks in black", 5, 3, 1, 4, "       ", 0x07, 3},
      {"NUL characters show as blanks", 5, 3, 1, 4, std::string(2, '\0'), 0x07, 3},
  };
  for (const LeavingCase& c : cases) {
    ScreenState screen = BlankScreen();
    for (std::size_t index = 0; index < c.text.size(); ++index)
      screen.cells[c.textRow - 1][c.textColumn - 1 + index] = {static_cast<uint8_t>(c.text[index]), c.attribute};
    screen.cursorColumn = c.cursorColumn;
    screen.cursorRow = c.cursorRow;
    std::string out;
    AppendLeavingPosition(screen, out);
    ModelTerminal model;
    model.scrollAllowed = true;
    model.Apply(out);
    EXPECT_EQ(model.column, 1) << c.what;
    EXPECT_EQ(model.row + model.scrolledRows, c.expectedRow) << c.what;
    EXPECT_LE(model.scrolledRows, 1) << c.what;
  }
}

TEST(PenOfAttribute, PcColoursToAnsi) {
  struct PenCase {
    uint8_t attribute;
    Pen pen;
  };
  const PenCase cases[] = {
      {0x07, {39, 49, false}}, {0x1F, {97, 44, false}}, {0x4E, {93, 41, false}},
      {0x70, {39, 49, false, true}}, {0x8C, {91, 40, true}},  {0x17, {37, 44, false}},
      {0x0F, {97, 40, false}}, {0x21, {34, 42, false}}, {0x53, {36, 45, false}},
      {0xF0, {39, 49, true, true}}, {0x78, {90, 47, false}}, {0x71, {34, 47, false}},
  };
  for (const PenCase& c : cases) {
    const Pen pen = PenOfAttribute(c.attribute);
    EXPECT_EQ(pen.foreground, c.pen.foreground) << std::hex << int(c.attribute);
    EXPECT_EQ(pen.background, c.pen.background) << std::hex << int(c.attribute);
    EXPECT_EQ(pen.blink, c.pen.blink) << std::hex << int(c.attribute);
    EXPECT_EQ(pen.reverse, c.pen.reverse) << std::hex << int(c.attribute);
  }
}

// With fewer colours the bright foregrounds are the plain ones; without colours only
// reverse video and blink are left, and a terminal without them gets the default pen.
TEST(PenOfAttribute, FewerColoursAndNone) {
  RendererOptions eight;
  eight.colours = 8;
  RendererOptions none;
  none.colours = 0;
  RendererOptions bare = none;
  bare.reverse = bare.blink = false;
  struct PenCase {
    const char* what;
    const RendererOptions* options;
    uint8_t attribute;
    Pen pen;
  };
  const PenCase cases[] = {
      {"8: bright white on blue", &eight, 0x1F, {37, 44, false}},
      {"8: plain", &eight, 0x17, {37, 44, false}},
      {"8: the highlight", &eight, 0x70, {39, 49, false, true}},
      {"none: on blue", &none, 0x1F, {39, 49, false, true}},
      {"none: on black", &none, 0x0E, {39, 49, false, false}},
      {"none: blinking highlight", &none, 0xF0, {39, 49, true, true}},
      {"bare: the highlight", &bare, 0xF0, {39, 49, false, false}},
  };
  for (const PenCase& c : cases) {
    const Pen pen = PenOfAttribute(c.attribute, *c.options);
    EXPECT_TRUE(pen == c.pen) << c.what << ": " << int(pen.foreground) << "/" << int(pen.background)
                              << (pen.blink ? " blink" : "") << (pen.reverse ? " reverse" : "");
  }
}

TEST(LocaleIsUtf8, TheFirstSetVariableNamesTheCharacterSet) {
  struct LocaleCase {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  const LocaleCase cases[] = {
      {"", "", "", false},                        // nothing set: the C locale
      {"", "", "C", false},
      {"", "", "POSIX", false},
      {"", "", "C.UTF-8", true},
      {"", "", "en_US.utf8", true},
      {"", "", "de_DE.UTF_8@euro", true},
      {"", "", "de_DE.ISO-8859-15@euro", false},
      {"", "", "ru_RU.KOI8-R", false},
      {"", "", "en_US", false},                   // no codeset named
      {"", "", "en_US.UTF-16", false},
      {"", "", "en.UTF-8x", false},
      {"C", "", "en_US.UTF-8", false},            // LC_ALL wins over LANG
      {"", "C", "en_US.UTF-8", false},            // and so does LC_CTYPE
      {"", "ru_RU.UTF-8", "C", true},
      {"en_GB.UTF-8", "C", "C", true},
  };
  for (const LocaleCase& c : cases) {
    EXPECT_EQ(LocaleIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
        << c.lcAll << " / " << c.lcCtype << " / " << c.lang;
  }
}

}  // namespace
