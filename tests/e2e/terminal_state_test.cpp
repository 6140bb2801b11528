// The terminal's own state around the run: the window title names the table edited and
// pastes come bracketed; the user's title and the plain paste mode come back however the
// program leaves, and around a stop.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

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

TEST_P(LeavingTheProgram, GivesBackTheTitleAndThePasteMode) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  EXPECT_EQ(terminal.Title(), WindowTitle(session.TablePath()));
  const std::string atMenu = terminal.RawOutput();
  const std::size_t push = atMenu.find(PushTitle);
  const std::size_t title = atMenu.find(TitleSequence(session.TablePath()));
  ASSERT_NE(title, std::string::npos) << "title not set";
  EXPECT_LT(push, title) << "the user's title pushed first";
  EXPECT_LT(atMenu.find(PasteModeOn), atMenu.find("Enter Your selection:"));
  EXPECT_EQ(atMenu.find(PopTitle), std::string::npos);
  EXPECT_EQ(atMenu.find(PasteModeOff), std::string::npos);

  GetParam().leave(session);
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.finished);
  EXPECT_EQ(status.signaled, GetParam().bySignal);
  const std::string_view after = std::string_view(terminal.RawOutput()).substr(atMenu.size());
  EXPECT_EQ(Occurrences(after, PopTitle), 1);
  EXPECT_EQ(Occurrences(after, PasteModeOff), 1);
  EXPECT_EQ(Occurrences(terminal.RawOutput(), PushTitle), 1);
  ExpectTerminalRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheProgram, testing::ValuesIn(Leavings),
                         [](const testing::TestParamInfo<Leaving>& info) {
                           return std::string(info.param.name);
                         });

TEST(WindowTitle, StopGivesItAndThePasteModeBackAndContinueSetsThemAgain) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  std::size_t mark = terminal.BytesReceived();
  terminal.SendSignal(SIGTSTP);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Stopped(); })) << "did not stop";
  terminal.Drain();
  std::string_view stopping = std::string_view(terminal.RawOutput()).substr(mark);
  EXPECT_EQ(Occurrences(stopping, PopTitle), 1);
  EXPECT_EQ(Occurrences(stopping, PasteModeOff), 1);
  // The shell names the window and clears the screen meanwhile.
  terminal.FeedEmulator("\x1b]0;shell\a\x1b[H\x1b[2J");
  mark = terminal.BytesReceived();
  terminal.SendSignal(SIGCONT);
  ASSERT_TRUE(terminal.WaitForRowText(25, IdleStatus));
  ASSERT_TRUE(terminal.WaitForIdle());
  EXPECT_EQ(terminal.Title(), WindowTitle(session.TablePath()));
  std::string_view continuing = std::string_view(terminal.RawOutput()).substr(mark);
  EXPECT_LT(continuing.find(PushTitle), continuing.find(TitleSequence(session.TablePath())));
  EXPECT_EQ(Occurrences(continuing, PushTitle), 1);
  EXPECT_EQ(Occurrences(continuing, PasteModeOn), 1);
  EXPECT_EQ(Occurrences(continuing, PopTitle), 0);
  EXPECT_EQ(Occurrences(continuing, PasteModeOff), 0);
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(Occurrences(terminal.RawOutput(), PushTitle), 2);
  EXPECT_EQ(Occurrences(terminal.RawOutput(), PopTitle), 2);
}

// A continue that follows no stop finds the terminal as the program left it: nothing is
// pushed again, so the one pop at the end gives back the user's title.
TEST(WindowTitle, AContinueWithoutAStopPushesNothingMore) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  terminal.SendSignal(SIGCONT);
  ASSERT_TRUE(terminal.WaitForIdle());
  EXPECT_TRUE(session.MenuShown()) << terminal.ScreenText();
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(Occurrences(terminal.RawOutput(), PushTitle), 1);
  EXPECT_EQ(Occurrences(terminal.RawOutput(), PopTitle), 1);
}

// A stop the program never sees (SIGSTOP, then fg from bash, whose prompt turns bracketed
// paste off): the continue sets the modes again, so a paste is still only typed. The title
// still stands pushed, so it is set, not pushed, again.
TEST(WindowTitle, AStopNeverSeenStillSetsTheModesAgain) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  session.Key(keys::Enter);
  ASSERT_TRUE(terminal.WaitForRowText(25, "Enter new name. <cr> accept, <esc> abort"));
  terminal.SendSignal(SIGSTOP);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Stopped(); })) << "did not stop";
  terminal.FeedEmulator("\x1b[?2004l\x1b]0;shell\a");
  const std::size_t mark = terminal.BytesReceived();
  terminal.SendSignal(SIGCONT);
  ASSERT_TRUE(terminal.WaitForIdle());
  const std::string_view continuing = std::string_view(terminal.RawOutput()).substr(mark);
  EXPECT_EQ(Occurrences(continuing, PasteModeOn), 1);
  EXPECT_EQ(Occurrences(continuing, TitleSequence(session.TablePath())), 1);
  EXPECT_EQ(Occurrences(continuing, PushTitle), 0);
  EXPECT_EQ(terminal.Title(), WindowTitle(session.TablePath()));
  terminal.Paste("PZ\r");
  ASSERT_TRUE(terminal.WaitForIdle());
  EXPECT_TRUE(terminal.RowText(25).starts_with("Enter new name. <cr> accept, <esc> abort"))
      << "the pasted Enter accepted the name:\n" << terminal.ScreenText();
  session.Escape();
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_EQ(Occurrences(terminal.RawOutput(), PushTitle), 1);
  EXPECT_EQ(Occurrences(terminal.RawOutput(), PopTitle), 1);
  ExpectTerminalRestored(terminal);
}

// mnemo.tbl as a symbolic link: the title names the file at the end of the links.
struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // name in the box, target
  std::string file;  // where the table is, in the box; the title's path
};

void PrintTo(const LinkCase& value, std::ostream* out) { *out << value.name; }

class LinkedTable : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkedTable, ShowsTheLinkedFileInTheTitle) {
  const LinkCase& link = GetParam();
  MnemoSession session(FixtureTable(), false);
  const std::string directory = session.Box().Directory();
  const std::string file = directory + "/" + link.file;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ASSERT_TRUE(WriteFileBytes(file, session.TableWritten()));
  for (const auto& [name, target] : link.links) {
    const std::string written =
        target.starts_with('@') ? directory + "/" + target.substr(1) : target;
    std::filesystem::create_symlink(written, directory + "/" + name);
  }
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  EXPECT_EQ(terminal.Title(), WindowTitle(file));
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

// A target starting with '@' is made absolute with the box's directory.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkedTable,
    testing::Values(LinkCase{"RelativeTarget", {{"mnemo.tbl", "data/real.tbl"}}, "data/real.tbl"},
                    LinkCase{"AbsoluteTarget", {{"mnemo.tbl", "@elsewhere/real.tbl"}},
                             "elsewhere/real.tbl"},
                    LinkCase{"Chain",
                             {{"mnemo.tbl", "step.tbl"}, {"step.tbl", "data/real.tbl"}},
                             "data/real.tbl"}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A path too long to show whole keeps its end: the table's name and the directories nearest.
TEST(WindowTitle, KeepsTheEndOfALongPath) {
  std::string deep;
  for (int level = 0; level < 40; ++level)
    deep += (level ? "/" : "") + ("a-rather-long-directory-" + std::to_string(level));
  MnemoSession session(FixtureTable(), true, deep);
  ASSERT_TRUE(session.SandboxReady());
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  const std::string& title = session.Terminal().Title();
  const std::string path = session.TablePath();
  constexpr std::string_view Ellipsis = "\xE2\x80\xA6";
  const std::string front = WindowTitle(Ellipsis);
  ASSERT_TRUE(title.starts_with(front)) << title;
  const std::string kept = title.substr(front.size());
  EXPECT_TRUE(kept.starts_with("/a-rather-long-directory-")) << kept;
  EXPECT_TRUE(path.ends_with(kept)) << kept;
  EXPECT_LE(kept.size(), 240u);
  EXPECT_GE(kept.size(), 200u);
}

// Terminals known to take no title get none; pastes still come bracketed.
class UntitledTerminal : public testing::TestWithParam<const char*> {};

TEST_P(UntitledTerminal, GetsNoTitle) {
  MnemoSession session(FixtureTable());
  LaunchOptions options;
  options.term = GetParam();
  ASSERT_TRUE(session.Start(true, options)) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  const std::string& raw = terminal.RawOutput();
  EXPECT_EQ(raw.find("\x1b]"), std::string::npos);
  EXPECT_EQ(raw.find(PushTitle), std::string::npos);
  EXPECT_EQ(raw.find(PopTitle), std::string::npos);
  EXPECT_EQ(terminal.Title(), "");
  EXPECT_EQ(Occurrences(raw, PasteModeOn), 1);
  EXPECT_EQ(Occurrences(raw, PasteModeOff), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, UntitledTerminal, testing::Values("linux", "linux-16color", "dumb"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace e2e
