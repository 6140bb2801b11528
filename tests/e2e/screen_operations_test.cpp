// The screen drawn step by step, with erases, CR LF and rows moved by a scroll region, is
// the screen drawn whole: for every step of the user's session the benchmark measures, in
// each terminal type the renderer treats apart, and on a larger terminal, where nothing
// beyond the screen may change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/keys.h"
#include "support/editor_session.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_sequences.h"
#include "support/terminfo_entries.h"

namespace e2e {
namespace {

std::string Joined(const std::vector<std::string>& keys) {
  std::string joined;
  for (const std::string& key : keys) joined += key;
  return joined;
}

// The step's keys as it sends them, each write awaited.
void Take(MnemoSession& session, const SessionStep& step) {
  if (step.sending == Sending::KeyByKey) {
    for (const std::string& key : step.keys) session.Key(key);
  } else if (!step.keys.empty()) {
    session.Key(Joined(step.keys));
  }
}

// The program's 80 x 25 as shown.
struct Picture {
  int columns = 80;
  std::vector<ShownCell> cells;
  CursorState cursor;
};

Picture Capture(const VtermTerminal& terminal) {
  Picture picture;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) picture.cells.push_back(terminal.Cell(column, row));
  picture.cursor = terminal.Cursor();
  return picture;
}

// Beyond the program's 80 x 25 of a larger terminal: marked, and still marked.
std::string MarkBeyond(const VtermTerminal& terminal) {
  std::string mark = "\x1b" "7";
  for (int row = 1; row <= terminal.Rows(); ++row) {
    const int from = row <= 25 ? 81 : 1;
    if (from > terminal.Columns()) continue;
    mark += "\x1b[" + std::to_string(row) + ";" + std::to_string(from) + "H" +
            std::string(static_cast<std::size_t>(terminal.Columns() - from + 1), 'Z');
  }
  return mark + "\x1b" "8";
}

int UnmarkedBeyond(const VtermTerminal& terminal) {
  int unmarked = 0;
  for (int row = 1; row <= terminal.Rows(); ++row)
    for (int column = row <= 25 ? 81 : 1; column <= terminal.Columns(); ++column)
      unmarked += terminal.Cell(column, row).text == "Z" ? 0 : 1;
  return unmarked;
}

bool SameCell(const ShownCell& a, const ShownCell& b) {
  return a.text == b.text && a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.reverse == b.reverse && a.blink == b.blink && a.underline == b.underline;
}

bool SameCursor(const CursorState& a, const CursorState& b) {
  return a.visible == b.visible && (!a.visible || (a.column == b.column && a.row == b.row && a.shape == b.shape));
}

bool SamePicture(const Picture& a, const Picture& b) {
  for (std::size_t index = 0; index < a.cells.size(); ++index)
    if (!SameCell(a.cells[index], b.cells[index])) return false;
  return SameCursor(a.cursor, b.cursor);
}

// Characters, colours and attributes of every cell, and the cursor; the first few
// differences are named.
void ExpectSamePicture(const Picture& drawn, const Picture& whole, const std::string& where) {
  int differences = 0;
  for (std::size_t index = 0; index < drawn.cells.size(); ++index) {
    const ShownCell& a = drawn.cells[index];
    const ShownCell& b = whole.cells[index];
    if (SameCell(a, b) || ++differences > 5) continue;
    ADD_FAILURE() << where << ": cell " << index % drawn.columns + 1 << "," << index / drawn.columns + 1
                  << " drawn \"" << a.text
                  << "\" " << a.foreground << "/" << a.background << (a.blink ? " blink" : "") << ", whole \""
                  << b.text << "\" " << b.foreground << "/" << b.background << (b.blink ? " blink" : "");
  }
  EXPECT_EQ(differences, 0) << where;
  EXPECT_TRUE(SameCursor(drawn.cursor, whole.cursor))
      << where << ": cursor drawn at " << drawn.cursor.column << "," << drawn.cursor.row << (drawn.cursor.visible ? "" : " hidden")
      << ", whole at " << whole.cursor.column << "," << whole.cursor.row << (whole.cursor.visible ? "" : " hidden");
}

// A change of size and back makes the program forget what the terminal shows and draw the
// whole screen anew from a cleared one. Each redraw is awaited until the program waits
// again, so that the next change of size never lands inside a frame.
bool RedrawWhole(VtermTerminal& terminal) {
  const int columns = terminal.Columns();
  const int rows = terminal.Rows();
  for (const int width : {columns + 1, columns}) {
    const std::size_t before = terminal.BytesReceived();
    terminal.Resize(width, rows);
    if (!terminal.WaitForIdle() || terminal.RawOutput().find("\x1b[2J", before) == std::string::npos) {
      ADD_FAILURE() << "after a change of size to " << width << " columns: " << terminal.RawOutput().substr(before);
      return false;
    }
  }
  return true;
}

// CSI sequences with a final byte and parameters of digits and semicolons only.
int CsiCount(std::string_view stream, char final) {
  int count = 0;
  for (std::size_t at = stream.find("\x1b["); at != std::string_view::npos; at = stream.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < stream.size() && ((stream[end] >= '0' && stream[end] <= '9') || stream[end] == ';')) ++end;
    if (end < stream.size() && stream[end] == final) ++count;
  }
  return count;
}

struct TerminalType {
  const char* term;
  int columns;
  int rows;
  const char* used;    // CSI finals the session's frames use
  const char* unused;  // and those they must not: what the entry lacks among them
  bool reverseIndex = true;  // the entry has RI
  bool ours = false;   // one of our own entries, found through TERMINFO
};

void PrintTo(const TerminalType& type, std::ostream* out) {
  *out << type.term << " " << type.columns << "x" << type.rows;
}

class ScreenOperations : public testing::TestWithParam<TerminalType> {};

TEST_P(ScreenOperations, EveryStepShowsTheScreenDrawnWhole) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  LaunchOptions options;
  options.term = GetParam().term;
  options.columns = GetParam().columns;
  options.rows = GetParam().rows;
  if (GetParam().ours) {
    ASSERT_FALSE(CompiledTerminfo().empty()) << "tic could not compile the entries";
    options.environment.push_back("TERMINFO=" + CompiledTerminfo());
  }
  ASSERT_TRUE(session.Start(true, options));
  VtermTerminal& terminal = session.Terminal();
  const bool larger = terminal.Columns() > 80 || terminal.Rows() > 25;
  if (larger) terminal.FeedEmulator(MarkBeyond(terminal));
  std::string stepwise;  // what the steps sent, without the whole redraws
  for (const SessionStep& step : EditorSession()) {
    if (step.endsProgram) {
      Take(session, step);
      const ExitStatus status = terminal.WaitForExit(3000);
      EXPECT_TRUE(status.exited && status.code == 0) << step.name;
      break;
    }
    const Picture shown = Capture(terminal);
    const std::size_t before = terminal.BytesReceived();
    Take(session, step);
    stepwise += terminal.RawOutput().substr(before);
    if (larger) {
      EXPECT_EQ(UnmarkedBeyond(terminal), 0) << step.name << ": a cell beyond the screen changed";
    }
    const Picture drawn = Capture(terminal);
    if (!step.shows.empty()) {
      EXPECT_TRUE(terminal.ScreenContains(step.shows)) << step.name << ": \"" << step.shows << "\" not shown";
    }
    if (!step.changesScreen) {
      EXPECT_TRUE(SamePicture(drawn, shown)) << step.name << ": the screen changed";
    }
    ASSERT_TRUE(RedrawWhole(terminal)) << step.name << ": no whole redraw after a change of size";
    ExpectSamePicture(drawn, Capture(terminal), step.name);
    if (larger) terminal.FeedEmulator(MarkBeyond(terminal));  // the redraw cleared them
    if (testing::Test::HasFailure()) FAIL() << "after: " << step.name;
  }
  EXPECT_TRUE(terminal.Exited()) << "the session did not end the program";
  // The session used the operations it proves, and no others.
  for (const char* final = GetParam().used; *final != '\0'; ++final)
    EXPECT_GT(CsiCount(stepwise, *final), 0) << *final;
  for (const char* final = GetParam().unused; *final != '\0'; ++final)
    EXPECT_EQ(CsiCount(stepwise, *final), 0) << *final;
  if (!GetParam().reverseIndex) {
    EXPECT_EQ(Occurrences(stepwise, "\x1bM"), 0);
  }
  // Every region set is reset at once, so that nothing after it scrolls a part only.
  const int resets = Occurrences(stepwise, "\x1b[r");
  EXPECT_EQ(CsiCount(stepwise, 'r') - resets, resets);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenOperations,
                         testing::Values(TerminalType{"xterm-256color", 80, 25, "KJrGXb", ""},
                                         TerminalType{"tmux-256color", 80, 25, "KJrG", "Xb"},
                                         TerminalType{"screen", 80, 25, "KJrG", "Xb"},
                                         TerminalType{"linux", 80, 25, "KJrGX", "b"},
                                         TerminalType{"vt100", 80, 25, "KJr", "LMXGdb"},
                                         TerminalType{"mnemo-plain", 80, 25, "KJ", "LMrXGdb", false, true},
                                         TerminalType{"mnemo-untitled", 80, 25, "KJrGX", "b", true, true},
                                         TerminalType{"mnemo-repeat", 80, 25, "KJrGXb", "", true, true},
                                         // No entry: the plain ANSI set.
                                         TerminalType{"mnemo-no-such-terminal", 80, 25, "KJ", "LMrXGdb", false},
                                         TerminalType{"xterm-256color", 90, 28, "X", "KJLMr"},
                                         TerminalType{"xterm-256color", 80, 28, "KrX", "J"}),
                         [](const testing::TestParamInfo<TerminalType>& info) {
                           std::string name;
                           for (const char* c = info.param.term; *c != '\0'; ++c)
                             name += (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ? *c : '_';
                           return name + "_" + std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

}  // namespace
}  // namespace e2e
