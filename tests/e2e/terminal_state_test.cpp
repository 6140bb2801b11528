// The terminal's own state around the run: pastes come bracketed; the plain paste mode
// comes back however the program leaves, and around a stop.
#include <signal.h>

#include <gtest/gtest.h>

#include "harness/keys.h"
#include "support/grid_picture.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_restored.h"
#include "support/terminal_sequences.h"

namespace e2e {
namespace {

struct Leaving {
  const char* name;
  void (*leave)(MnemoSession& session);
  bool bySignal;
};

void PrintTo(const Leaving& value, std::ostream* out) { *out << value.name; }

const Leaving Leavings[] = {
    {"Quit", [](MnemoSession& session) { session.Choose("0"); }, false},
    {"CtrlC", [](MnemoSession& session) { session.Key(keys::CtrlC); }, false},
    {"Sigterm", [](MnemoSession& session) { session.Terminal().SendSignal(SIGTERM); }, true},
    {"Sighup", [](MnemoSession& session) { session.Terminal().SendSignal(SIGHUP); }, true},
};

class LeavingTheProgram : public testing::TestWithParam<Leaving> {};

TEST_P(LeavingTheProgram, GivesBackThePasteMode) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  const std::string atMenu = terminal.RawOutput();
  EXPECT_LT(atMenu.find(PasteModeOn), atMenu.find("Enter Your selection:"));
  EXPECT_EQ(atMenu.find(PasteModeOff), std::string::npos);

  GetParam().leave(session);
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.finished);
  EXPECT_EQ(status.signaled, GetParam().bySignal);
  const std::string_view after = std::string_view(terminal.RawOutput()).substr(atMenu.size());
  EXPECT_EQ(Occurrences(after, PasteModeOff), 1);
  ExpectTerminalRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheProgram, testing::ValuesIn(Leavings),
                         [](const testing::TestParamInfo<Leaving>& info) {
                           return std::string(info.param.name);
                         });

TEST(PasteMode, StopEndsItAndContinueSetsItAgain) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  std::size_t mark = terminal.BytesReceived();
  terminal.SendSignal(SIGTSTP);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Stopped(); })) << "did not stop";
  terminal.Settle(QuietMs);
  std::string_view stopping = std::string_view(terminal.RawOutput()).substr(mark);
  EXPECT_EQ(Occurrences(stopping, PasteModeOff), 1);
  // The shell clears the screen meanwhile.
  terminal.FeedEmulator("\x1b[H\x1b[2J");
  mark = terminal.BytesReceived();
  terminal.SendSignal(SIGCONT);
  ASSERT_TRUE(terminal.WaitForRowText(25, IdleStatus));
  terminal.Settle(QuietMs);
  std::string_view continuing = std::string_view(terminal.RawOutput()).substr(mark);
  EXPECT_EQ(Occurrences(continuing, PasteModeOn), 1);
  EXPECT_EQ(Occurrences(continuing, PasteModeOff), 0);
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

}  // namespace
}  // namespace e2e
