// A terminal that takes its output slowly gets the newest screen, not every frame in
// between: with a reader slower than the keys' frames, what is sent after the last key is
// at most about two frames, and the screen ends as the keys left it. At full speed every
// frame goes. The program learns what the terminal has taken from its answers to the
// device attributes query, which goes only to a terminal whose entry has one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "harness/keys.h"
#include "support/grid_picture.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_sequences.h"
#include "support/terminfo_entries.h"

namespace e2e {
namespace {

constexpr int KeysTyped = 60;
constexpr int TickMs = 10;
constexpr std::size_t SlowBytesPerTick = 20;  // 2,000 B/s
constexpr int DrainedSilenceMs = 600;

// One tick of the reader: what it takes, then the rest of the tick; true when anything came.
bool Tick(VtermTerminal& terminal) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TickMs);
  const bool any = terminal.Pump(TickMs);
  std::this_thread::sleep_until(end);
  return any;
}

struct LineCase {
  const char* what;
  std::size_t bytesPerTick;  // 0: all there is
  bool held;                 // only the newest frames go
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

class SlowLine : public testing::TestWithParam<LineCase> {};

TEST_P(SlowLine, GetsTheNewestScreen) {
  const LineCase& c = GetParam();
  const std::string table = FixtureTable();
  MnemoSession session(table);
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  const std::size_t beforeGrid = terminal.BytesReceived();
  ASSERT_TRUE(session.OpenTable(1)) << terminal.ScreenText();
  const std::size_t frame = terminal.BytesReceived() - beforeGrid;  // a whole frame
  const std::size_t start = terminal.BytesReceived();
  terminal.LimitPump(c.bytesPerTick);
  for (int key = 0; key < KeysTyped; ++key) {
    terminal.Send(key % 2 == 0 ? keys::End : keys::Home);
    Tick(terminal);
  }
  const std::size_t atLastKey = terminal.BytesReceived();
  // Read on at the same pace until nothing more comes.
  for (int quiet = 0; quiet < DrainedSilenceMs / TickMs;) quiet = Tick(terminal) ? 0 : quiet + 1;
  terminal.LimitPump(0);
  // The last key was Home: the first page, the highlight where Home put it.
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(terminal.RowText(row), GridRow(table, 1, 0, row)) << row;
  const std::size_t after = terminal.BytesReceived() - atLastKey;
  const std::size_t all = terminal.BytesReceived() - start;
  if (c.held) {
    EXPECT_LE(after, 2 * frame) << "sent after the last key";
    EXPECT_LT(all, KeysTyped * frame / 8) << "frames not held";
  } else {
    // Each page change is a good part of a frame; every one of them went.
    EXPECT_GT(all, KeysTyped * frame / 4);
  }
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, SlowLine,
                         testing::Values(LineCase{"slow", SlowBytesPerTick, true}, LineCase{"full_speed", 0, false}),
                         [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.what); });

// The query goes where the entry has it, and never where it has none.
TEST(AttributesQuery, GoesOnlyWhereTheEntryHasIt) {
  ASSERT_FALSE(CompiledTerminfo().empty()) << "tic could not compile the entries";
  for (const bool ours : {false, true}) {
    MnemoSession session(FixtureTable());
    LaunchOptions options;
    if (ours) {
      options.term = std::string(PlainTerm);
      options.environment.push_back("TERMINFO=" + CompiledTerminfo());
    }
    ASSERT_TRUE(session.Start(true, options));
    VtermTerminal& terminal = session.Terminal();
    ASSERT_TRUE(session.OpenTable(1));
    ASSERT_TRUE(session.BackToMenu());
    session.Choose("0");
    EXPECT_EQ(terminal.WaitForExit().code, 0);
    EXPECT_EQ(Occurrences(terminal.RawOutput(), "\x1b[c") > 0, !ours) << options.term;
  }
}

// A terminal that keeps up is asked along with frames of some size before the bytes it may
// not have taken come to a whole frame: no frame waits for its answer. Row scrolls are
// frames too small to carry a query each; twenty of them are more than a whole frame.
TEST(AttributesQuery, NoFrameWaitsForAnAnswerAtFullSpeed) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  // The last page's bottom row, then its top one.
  session.Key(keys::End);
  for (int row = 0; row < 17; ++row) session.Key(keys::Up);
  int asked = 0;
  for (int scroll = 0; scroll < 24; ++scroll) {
    const std::size_t before = terminal.BytesReceived();
    session.Key(keys::Up);
    const std::string_view frame = std::string_view(terminal.RawOutput()).substr(before);
    ASSERT_FALSE(frame.empty()) << scroll;
    EXPECT_FALSE(frame.starts_with("\x1b[c")) << "frame " << scroll << " waited for an answer";
    asked += Occurrences(frame, "\x1b[c");
  }
  EXPECT_GT(asked, 0) << "the terminal was never asked what it has taken";
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

// On a line slow enough that the answer to the query sent with the grid comes only seconds
// later, after what went before the query, a quit still waits for it, whether it comes at
// once or after more than a second (when the terminal is not yet known to answer): the
// shell started next reads nothing the terminal sent to the program.
struct LateAnswerCase {
  const char* what;
  int ticksBeforeQuit;  // after the grid was asked for, and again after the menu
};

void PrintTo(const LateAnswerCase& c, std::ostream* out) { *out << c.what; }

class LateAnswer : public testing::TestWithParam<LateAnswerCase> {};

TEST_P(LateAnswer, NeverReachesTheShell) {
  const LateAnswerCase& c = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  LaunchOptions options = session.Box().Launch();
  // What the terminal sends after the program has ended, as the shell would read it.
  options.arguments = {"-c", "\"$0\"; stty -icanon -echo min 0 time 1; sleep 4; echo LEFT-OVER-START; od -An -c; echo LEFT-OVER-END",
                       options.program};
  options.program = "/bin/sh";
  VtermTerminal terminal(options);
  ASSERT_TRUE(terminal.Started());
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(1).starts_with("Enter Your selection:"); }));
  terminal.LimitPump(6);  // 600 B/s
  terminal.Send("1\r");
  for (int tick = 0; tick < c.ticksBeforeQuit; ++tick) Tick(terminal);
  terminal.Send(keys::Escape);
  for (int tick = 0; tick < c.ticksBeforeQuit; ++tick) Tick(terminal);
  terminal.Send("0\r");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (terminal.RawOutput().find("LEFT-OVER-END") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    Tick(terminal);
  terminal.LimitPump(0);
  const std::string& raw = terminal.RawOutput();
  ASSERT_NE(raw.find("LEFT-OVER-END"), std::string::npos) << terminal.ScreenText();
  EXPECT_GT(Occurrences(raw, "\x1b[c"), 0) << "the terminal was never asked";
  const std::size_t start = raw.rfind("LEFT-OVER-START") + std::string_view("LEFT-OVER-START").size();
  const std::string leftOver = raw.substr(start, raw.rfind("LEFT-OVER-END") - start);
  EXPECT_EQ(leftOver.find_first_not_of(" \r\n"), std::string::npos) << "read after the exit: " << testing::PrintToString(leftOver);
}

INSTANTIATE_TEST_SUITE_P(Quits, LateAnswer,
                         testing::Values(LateAnswerCase{"at_once", 30}, LateAnswerCase{"after_a_second", 80}),
                         [](const testing::TestParamInfo<LateAnswerCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace e2e
