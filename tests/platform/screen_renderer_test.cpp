/*
 * Checks the screen renderer by playing its output into a small model terminal and comparing the
 * result with the wanted screen cell by cell. In RendererTest a test edits screen and calls Frame,
 * which renders, applies the bytes to model and compares. Renderer and model carry their state
 * from frame to frame, so the model has to receive the bytes of each frame in order. The later
 * tests cover the Linux console's cursor shapes, the place where the terminal is handed back, the
 * conversion of PC attributes to ANSI colours and the detection of a UTF-8 locale.
 */
#include "platform/terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/emulated_pc/mik_glyphs.h"

namespace {

// A minimal terminal of our own: CUP, CUU/CUD/CUF/CUB, SGR, ED 2, DEC private modes,
// DECSCUSR and the Linux cursor form; CR, LF and BS; UTF-8 text with autowrap off.
// Anything else it meets fails the test, so a raw screen byte cannot slip through.
struct ModelTerminal {
  // Each entry is the whole UTF-8 string of one glyph. The arrays count from 0, while column and
  // row count from 1.
  std::string glyphs[ScreenRows][ScreenColumns];
  Pen pens[ScreenRows][ScreenColumns];
  Pen pen = {39, 49, false};
  int column = 1;
  int row = 1;
  // Starts on, as terminals commonly do, so Print fails until the renderer has sent CSI ?7l.
  bool autowrap = true;
  bool cursorVisible = true;
  int cursorShapeCode = -1;  // last DECSCUSR or CSI ? n c parameter
  bool scrollAllowed = false;  // an LF on the last row scrolls instead of failing
  int scrolledRows = 0;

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
    else ADD_FAILURE() << "unexpected SGR " << code;
  }

  // Enters with at just behind ESC [ and leaves it behind the final byte. For 5;10H the parameters
  // become {5, 10} with count 2, which puts the cursor at row 5, column 10.
  void Csi(const std::string& bytes, std::size_t& at) {
    bool privateMode = false;
    if (bytes[at] == '?') {
      privateMode = true;
      ++at;
    }
    int parameters[4] = {};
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
    // Until here count is the number of semicolons. One more makes it the number of parameters,
    // while a sequence without any keeps 0, which the m case takes as a reset.
    if (any || count > 0) ++count;
    ASSERT_LT(at, bytes.size()) << "unfinished CSI";
    const char final = bytes[at++];
    const int n = parameters[0] == 0 ? 1 : parameters[0];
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
      case 'J':
        EXPECT_EQ(parameters[0], 2);
        // Cleared cells take the current pen, as on terminals that erase with the background
        // colour. A clear sent in the wrong pen therefore leaves cells that ExpectShows rejects.
        for (int r = 0; r < ScreenRows; ++r)
          for (int c = 0; c < ScreenColumns; ++c) {
            glyphs[r][c] = " ";
            pens[r][c] = pen;
          }
        break;
      case 'm':
        if (count == 0) Sgr(0);
        for (int index = 0; index < count; ++index) Sgr(parameters[index]);
        break;
      // DECSCUSR has a space before its q, so the space arrives here as final and the q has yet to
      // be read.
      case ' ':
        ASSERT_LT(at, bytes.size());
        EXPECT_EQ(bytes[at++], 'q');
        cursorShapeCode = parameters[0];
        break;
      default: ADD_FAILURE() << "unexpected CSI final " << final;
    }
  }

  void Print(const std::string& glyph) {
    ASSERT_FALSE(autowrap) << "text drawn with autowrap on";
    glyphs[row - 1][column - 1] = glyph;
    pens[row - 1][column - 1] = pen;
    // With autowrap off the cursor stays in the last column. Moving past it would make the next
    // glyph index outside the row.
    if (column < ScreenColumns) ++column;
  }

  void Apply(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const auto byte = static_cast<uint8_t>(bytes[at]);
      if (byte == 0x1B) {
        ASSERT_LT(at + 1, bytes.size());
        ASSERT_EQ(bytes[at + 1], '[') << "only CSI sequences are expected";
        at += 2;
        Csi(bytes, at);
        continue;
      }
      ++at;
      if (byte == '\r') column = 1;
      else if (byte == '\n' && row == ScreenRows && scrollAllowed) ++scrolledRows;
      else if (byte == '\n') ASSERT_LT(row++, ScreenRows) << "LF on the last row scrolls";
      else if (byte == '\b') column = std::max(1, column - 1);
      else if (byte < 0x20 || byte == 0x7F) FAIL() << "raw control byte " << int(byte);
      else if (byte < 0x80) Print(std::string(1, static_cast<char>(byte)));
      else {
        // The lead byte gives the length: 0xE2 starts three bytes, which land in one cell as one
        // glyph. A continuation byte standing first gives 0 and fails.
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

int CountSgr(const std::string& bytes) {
  int count = 0;
  for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
    if (bytes[at] != 0x1B || bytes[at + 1] != '[') continue;
    std::size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';' || bytes[end] == '?'))
      ++end;
    if (end < bytes.size() && bytes[end] == 'm') ++count;
  }
  return count;
}

// SetUp draws the blank screen once, with the first clear and the modes, so a later Frame returns
// just the bytes for what the test changed.
class RendererTest : public testing::Test {
 protected:
  void SetUp() override {
    StartScreenRenderer(renderer, {});
    screen = BlankScreen();
    Frame();
  }
  std::string Frame() {
    std::string out;
    RenderScreen(renderer, screen, out);
    model.Apply(out);
    model.ExpectShows(screen);
    return out;
  }
  ScreenRenderer renderer;
  ScreenState screen;
  ModelTerminal model;
};

TEST_F(RendererTest, UnchangedScreenSendsNothing) {
  EXPECT_EQ(Frame(), "");
  // What counts is the glyph shown, not the stored byte: 0x00 and 0x20 look the same in one
  // colour, so nothing is sent.
  screen.cells[3][3].character = 0x00;  // shows blank like the blank already there
  EXPECT_EQ(Frame(), "");
}

TEST_F(RendererTest, OneChangedCellIsCheap) {
  screen.cells[4][9].character = 'X';
  // ESC [ 5;10H takes 7 bytes, the X takes 1 and ESC [ H takes 3, which makes the 11 allowed
  // below.
  const std::string out = Frame();
  // A position, the glyph, a position back: no colour, no other cells.
  EXPECT_LE(out.size(), 11u) << out;
  EXPECT_EQ(CountSgr(out), 0);
  // A neighbour, then moving on: relative moves beat positions.
  screen.cells[4][10].character = 'Y';
  screen.cursorColumn = 12;
  screen.cursorRow = 5;
  // Seven bytes reach row 5, column 11 and one draws the Y. The cursor then already stands at
  // column 12, where the screen wants it, so no further move is needed.
  EXPECT_LE(Frame().size(), 8u);
}

TEST_F(RendererTest, RecolouredBandSetsTheColourOnce) {
  for (int column = 0; column < ScreenColumns; ++column) screen.cells[9][column].attribute = 0x1F;
  const std::string out = Frame();
  EXPECT_EQ(CountSgr(out), 1);  // the pen may stay in the band's colours afterwards
  // 80 one-byte blanks and 30 bytes for moves and colour, so setting the colour again for each
  // cell would break the limit.
  EXPECT_LE(out.size(), 80u + 30u);
  // Back to the default colours: one reset, not a code per component.
  for (int column = 0; column < ScreenColumns; ++column) screen.cells[9][column].attribute = 0x07;
  const std::string back = Frame();
  EXPECT_EQ(CountSgr(back), 1);
  EXPECT_NE(back.find("\x1B[0m"), std::string::npos);
}

TEST_F(RendererTest, FullScreenIsGlyphsAndOneColour) {
  for (auto& line : screen.cells)
    for (ScreenCell& cell : line) cell = {0xC4, 0x1E};  // box-drawing line, 3 bytes each
  const std::string out = Frame();
  EXPECT_EQ(CountSgr(out), 1);
  // 2000 cells of three bytes, 8 bytes for each row to reach it and 20 for the colour and the
  // cursor: 6220 in all.
  EXPECT_LE(out.size(), 2000u * 3 + 25u * 8 + 20u);
}

TEST_F(RendererTest, EveryScreenByteIsShownAsItsGlyph) {
  // Byte 255 goes to row 255 / 80 = 3, column 255 % 80 = 15, so the table stays clear of row 20
  // used below.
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
  ForgetTerminalContents(renderer);
  // The new model has unknown glyphs and autowrap on, so the renderer has to send its modes and
  // the clear again. Without ForgetTerminalContents it would send nothing for the unchanged screen
  // and the comparison would fail.
  model = ModelTerminal();
  const std::string out = Frame();  // clears, then draws what is not blank
  EXPECT_NE(out.find("\x1B[2J"), std::string::npos);
}

TEST_F(RendererTest, RandomFramesReproduceTheScreen) {
  // The fixed seed, and % in place of a library distribution, give the same frames on each run and
  // with each standard library.
  std::mt19937 random(2024);
  const uint8_t attributes[] = {0x07, 0x70, 0x1F, 0x4E, 0x8C, 0x0F, 0x00, 0xF7};
  for (int frame = 0; frame < 300; ++frame) {
    const int changes = static_cast<int>(random() % 40);
    for (int change = 0; change < changes; ++change) {
      ScreenCell& cell = screen.cells[random() % ScreenRows][random() % ScreenColumns];
      if (random() % 3) cell.character = static_cast<uint8_t>(random());
      if (random() % 3 == 0) cell.attribute = attributes[random() % std::size(attributes)];
    }
    screen.cursorColumn = 1 + static_cast<int>(random() % ScreenColumns);
    screen.cursorRow = 1 + static_cast<int>(random() % ScreenRows);
    screen.cursorVisible = random() % 4 != 0;
    Frame();
    // An ASSERT inside Frame ends just the helper it stands in, so the loop has to look for the
    // failure itself and stop.
    if (testing::Test::HasFailure()) FAIL() << "frame " << frame;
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

// The lowest row that shows anything decides. If it is at or below the cursor row, the terminal is
// left one row under it, otherwise at the start of the cursor row. Text in row 20 with the cursor
// in row 6 gives 21, text in row 7 with the cursor in row 8 gives 8. Blanks in attribute 0x70
// count as shown, blanks in 0x07 do not.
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
    // Cases without text have textRow 0, which would index row -1, so the loop must not run for
    // them.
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
    // With text in row 25 the line feed cannot go lower: row stays 25, one scroll is counted, and
    // 25 + 1 is the expected 26.
    EXPECT_EQ(model.row + model.scrolledRows, c.expectedRow) << c.what;
    EXPECT_LE(model.scrolledRows, 1) << c.what;
  }
}

TEST(PenOfAttribute, PcColoursToAnsi) {
  struct PenCase {
    uint8_t attribute;
    Pen pen;
  };
  // PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round, so 0x4E is yellow 93
  // on red 41. Foreground bit 3 moves the 30s to the 90s, and bit 7 means blink, not a bright
  // background. The defaults 39 and 49 stand for 0x07 as a whole: 0x17 expects an explicit 37 and
  // 0x0F an explicit 40.
  const PenCase cases[] = {
      {0x07, {39, 49, false}}, {0x1F, {97, 44, false}}, {0x4E, {93, 41, false}},
      {0x70, {30, 47, false}}, {0x8C, {91, 40, true}},  {0x17, {37, 44, false}},
      {0x0F, {97, 40, false}}, {0x21, {34, 42, false}}, {0x53, {36, 45, false}},
  };
  for (const PenCase& c : cases) {
    const Pen pen = PenOfAttribute(c.attribute);
    EXPECT_EQ(pen.foreground, c.pen.foreground) << std::hex << int(c.attribute);
    EXPECT_EQ(pen.background, c.pen.background) << std::hex << int(c.attribute);
    EXPECT_EQ(pen.blink, c.pen.blink) << std::hex << int(c.attribute);
  }
}

TEST(LocaleIsUtf8, TheFirstSetVariableNamesTheCharacterSet) {
  struct LocaleCase {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  };
  // The first three columns go from strongest to weakest, and an empty string counts as unset. The
  // codeset stands between the dot and any @ and must match whole: utf8 and UTF_8 are accepted,
  // UTF-8x is not.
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
