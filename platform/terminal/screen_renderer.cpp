#include "platform/terminal/screen_renderer.h"

#include <algorithm>

#include "platform/emulated_pc/mik_glyphs.h"

namespace {

constexpr uint8_t DefaultAttribute = 0x07;
constexpr Pen DefaultPen = {39, 49, false};

// PC colour order is blue-green-red from bit 0; ANSI is red-green-blue.
uint8_t AnsiColour(int pc) { return static_cast<uint8_t>((pc & 2) | (pc >> 2 & 1) | (pc & 1) << 2); }

uint8_t Shown(uint8_t character) { return character == 0x00 ? 0x20 : character; }

int Digits(int value) { return value < 10 ? 1 : value < 100 ? 2 : 3; }

void AppendNumber(std::string& out, int value) {
  if (value >= 100) out += static_cast<char>('0' + value / 100);
  if (value >= 10) out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

// CSI n letter, with n left out when it is 1.
int CountedCost(int count) { return count == 1 ? 3 : 3 + Digits(count); }
void AppendCounted(std::string& out, int count, char final) {
  out += "\x1B[";
  if (count != 1) AppendNumber(out, count);
  out += final;
}

// SGR: the codes that differ from the terminal's pen, or a reset and the codes that
// differ from the default, whichever is shorter.
void AppendSgrCodes(std::string& out, const Pen& from, const Pen& to, bool& first) {
  const auto code = [&](int value) {
    if (!first) out += ';';
    first = false;
    AppendNumber(out, value);
  };
  if (from.foreground != to.foreground) code(to.foreground);
  if (from.background != to.background) code(to.background);
  if (from.blink != to.blink) code(to.blink ? 5 : 25);
}

int SgrLength(const Pen& from, const Pen& to) {
  std::string scratch;
  bool first = true;
  AppendSgrCodes(scratch, from, to, first);
  return static_cast<int>(scratch.size());
}

void SetPen(ScreenRenderer& renderer, const Pen& pen, std::string& out) {
  if (renderer.penKnown && renderer.pen == pen) return;
  const int fromDefault = SgrLength(DefaultPen, pen);
  const int resetLength = fromDefault == 0 ? 1 : fromDefault + 2;
  const bool reset = !renderer.penKnown || resetLength < SgrLength(renderer.pen, pen);
  out += "\x1B[";
  bool first = true;
  if (reset) {
    out += '0';
    first = false;
  }
  AppendSgrCodes(out, reset ? DefaultPen : renderer.pen, pen, first);
  out += 'm';
  renderer.pen = pen;
  renderer.penKnown = true;
}

// Cost of reaching column `to` on `row` by writing the cells in between again; -1 when
// they are not all shown as they should be in the current pen.
int OverwriteCost(const ScreenRenderer& renderer, const ScreenState& screen, int row, int from,
                  int to) {
  if (!renderer.penKnown) return -1;
  int cost = 0;
  for (int column = from; column < to; ++column) {
    const ScreenCell shown = renderer.cells[row - 1][column - 1];
    const ScreenCell wanted = screen.cells[row - 1][column - 1];
    if (shown.character != Shown(wanted.character) || shown.attribute != wanted.attribute ||
        !(PenOfAttribute(wanted.attribute) == renderer.pen))
      return -1;
    cost += static_cast<int>(MikGlyphs[shown.character].size());
  }
  return cost;
}

enum class Horizontal : uint8_t { Stay, Forward, Overwrite, Backspaces, Back, Return };

struct HorizontalMove {
  Horizontal how;
  int cost;
};

HorizontalMove CheapestHorizontal(const ScreenRenderer& renderer, const ScreenState& screen,
                                  int row, int from, int to) {
  if (from == to) return {Horizontal::Stay, 0};
  HorizontalMove best = {Horizontal::Return, 1 + (to == 1 ? 0 : CountedCost(to - 1))};
  const auto consider = [&](Horizontal how, int cost) {
    if (cost >= 0 && cost < best.cost) best = {how, cost};
  };
  if (to > from) {
    consider(Horizontal::Forward, CountedCost(to - from));
    consider(Horizontal::Overwrite, OverwriteCost(renderer, screen, row, from, to));
  } else {
    consider(Horizontal::Backspaces, from - to);
    consider(Horizontal::Back, CountedCost(from - to));
  }
  return best;
}

int VerticalCost(int from, int to) {
  if (to > from) return std::min(to - from, CountedCost(to - from));  // LFs or CUD
  return to < from ? CountedCost(from - to) : 0;
}

void AppendVertical(std::string& out, int from, int to) {
  if (to > from && to - from <= CountedCost(to - from)) out.append(to - from, '\n');
  else if (to > from) AppendCounted(out, to - from, 'B');
  else if (to < from) AppendCounted(out, from - to, 'A');
}

void AppendCells(std::string& out, const ScreenState& screen, int row, int from, int to) {
  for (int column = from; column < to; ++column)
    out += MikGlyphs[screen.cells[row - 1][column - 1].character];
}

void AppendHorizontal(std::string& out, const ScreenState& screen, int row, int from, int to,
                      Horizontal how) {
  switch (how) {
    case Horizontal::Stay: break;
    case Horizontal::Forward: AppendCounted(out, to - from, 'C'); break;
    case Horizontal::Overwrite: AppendCells(out, screen, row, from, to); break;
    case Horizontal::Backspaces: out.append(from - to, '\b'); break;
    case Horizontal::Back: AppendCounted(out, from - to, 'D'); break;
    case Horizontal::Return:
      out += '\r';
      if (to > 1) AppendCounted(out, to - 1, 'C');
      break;
  }
}

int PositionCost(int column, int row) {
  if (row == 1 && column == 1) return 3;
  return column == 1 ? 3 + Digits(row) : 4 + Digits(row) + Digits(column);
}

void AppendPosition(std::string& out, int column, int row) {
  out += "\x1B[";
  if (row != 1 || column != 1) AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

void MoveCursor(ScreenRenderer& renderer, const ScreenState& screen, int column, int row,
                std::string& out) {
  if (renderer.cursorColumn == column && renderer.cursorRow == row) return;
  if (renderer.cursorColumn == 0) {
    AppendPosition(out, column, row);
  } else {
    const HorizontalMove horizontal =
        CheapestHorizontal(renderer, screen, row, renderer.cursorColumn, column);
    if (VerticalCost(renderer.cursorRow, row) + horizontal.cost < PositionCost(column, row)) {
      AppendVertical(out, renderer.cursorRow, row);
      AppendHorizontal(out, screen, row, renderer.cursorColumn, column, horizontal.how);
    } else {
      AppendPosition(out, column, row);
    }
  }
  renderer.cursorColumn = column;
  renderer.cursorRow = row;
}

// Autowrap off, default colours, cleared: the picture is then blanks in attribute 0x07.
void ClearTerminal(ScreenRenderer& renderer, std::string& out) {
  out += "\x1B[?7l\x1B[0m\x1B[H\x1B[2J";
  for (auto& row : renderer.cells)
    for (ScreenCell& cell : row) cell = {0x20, DefaultAttribute};
  renderer.cellsKnown = true;
  renderer.pen = DefaultPen;
  renderer.penKnown = true;
  renderer.cursorColumn = 1;
  renderer.cursorRow = 1;
}

void DrawCells(ScreenRenderer& renderer, const ScreenState& screen, std::string& out) {
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const ScreenCell wanted = screen.cells[row - 1][column - 1];
      ScreenCell& shown = renderer.cells[row - 1][column - 1];
      const ScreenCell target = {Shown(wanted.character), wanted.attribute};
      if (shown == target) continue;
      MoveCursor(renderer, screen, column, row, out);
      SetPen(renderer, PenOfAttribute(wanted.attribute), out);
      out += MikGlyphs[target.character];
      shown = target;
      // Without autowrap the cursor stays in the last column; terminals differ in what
      // they remember there, so the position counts as unknown.
      renderer.cursorColumn = column == ScreenColumns ? 0 : column + 1;
    }
  }
}

void AppendCursorStyle(const ScreenRenderer& renderer, CursorStyle style, std::string& out) {
  if (renderer.options.linuxConsole) {
    out += style == CursorStyle::Underline ? "\x1B[?2c" : style == CursorStyle::LowerHalf ? "\x1B[?4c" : "\x1B[?6c";
  } else {
    out += style == CursorStyle::Underline ? "\x1B[3 q" : "\x1B[1 q";
  }
}

void DrawCursor(ScreenRenderer& renderer, const ScreenState& screen, std::string& out) {
  if (screen.cursorVisible) MoveCursor(renderer, screen, screen.cursorColumn, screen.cursorRow, out);
  const int visible = screen.cursorVisible ? 1 : 0;
  if (renderer.cursorVisible != visible) out += visible ? "\x1B[?25h" : "\x1B[?25l";
  renderer.cursorVisible = visible;
  if (!screen.cursorVisible) return;
  const CursorStyle style = CursorStyleOfLines(screen.cursorFirstLine, screen.cursorLastLine);
  if (renderer.cursorStyle != style) AppendCursorStyle(renderer, style, out);
  renderer.cursorStyle = style;
}

}  // namespace

Pen PenOfAttribute(uint8_t attribute) {
  if (attribute == DefaultAttribute) return DefaultPen;
  const int foreground = attribute & 0x0F;
  return {static_cast<uint8_t>((foreground & 8 ? 90 : 30) + AnsiColour(foreground & 7)),
          static_cast<uint8_t>(40 + AnsiColour(attribute >> 4 & 7)), (attribute & 0x80) != 0};
}

CursorStyle CursorStyleOfLines(int firstLine, int lastLine) {
  const bool atBottom = lastLine >= CellLastScanLine - 2;
  if (atBottom && lastLine - firstLine <= 1) return CursorStyle::Underline;
  if (atBottom && firstLine >= CellLastScanLine / 2 - 1) return CursorStyle::LowerHalf;
  return CursorStyle::Block;
}

void StartScreenRenderer(ScreenRenderer& renderer, RendererOptions options) {
  renderer = ScreenRenderer{};
  renderer.options = options;
}

void ForgetTerminalContents(ScreenRenderer& renderer) {
  const RendererOptions options = renderer.options;
  StartScreenRenderer(renderer, options);
}

void RenderScreen(ScreenRenderer& renderer, const ScreenState& screen, std::string& out) {
  if (!renderer.cellsKnown) ClearTerminal(renderer, out);
  DrawCells(renderer, screen, out);
  DrawCursor(renderer, screen, out);
}

void AppendLeavingPosition(const ScreenState& screen, std::string& out) {
  const int cursorRow = std::clamp(screen.cursorRow, 1, ScreenRows);
  int lowestShown = 0;
  for (int row = cursorRow; row <= ScreenRows; ++row) {
    for (const ScreenCell cell : screen.cells[row - 1]) {
      // A blank on a black background shows nothing; a coloured one is a visible bar.
      if (Shown(cell.character) != 0x20 || (cell.attribute & 0x70) != 0) lowestShown = row;
    }
  }
  if (lowestShown == 0) {
    AppendPosition(out, 1, cursorRow);
    return;
  }
  AppendPosition(out, 1, lowestShown);
  out += '\n';  // on the last row the terminal scrolls up and leaves a blank one
}

bool LocaleIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  const std::string_view name = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  // language_TERRITORY.codeset@modifier; "UTF-8", "utf8" and "UTF_8" name the same set.
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (const char character : codeset) {
    if (character == '-' || character == '_') continue;
    folded += static_cast<char>(character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character);
  }
  return folded == "utf8";
}
