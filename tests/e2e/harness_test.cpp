// The harness itself, driven with ordinary system programs: each case shows that a check
// the end-to-end tests rely on can see the fault it is meant to see.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "harness/vterm_terminal.h"

namespace e2e {
namespace {

LaunchOptions Shell(const std::string& script) {
  LaunchOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script};
  return options;
}

TEST(Harness, EchoedInputAppearsOnTheScreen) {
  LaunchOptions options;
  options.program = "/bin/cat";
  VtermTerminal terminal(options);
  ASSERT_TRUE(terminal.Started());
  terminal.Send("hello\r");
  ASSERT_TRUE(terminal.WaitForRowText(1, "hello"));
  // cat echoes the line back once the terminal's line discipline hands it over.
  EXPECT_TRUE(terminal.WaitForRowText(2, "hello"));
  terminal.Send("\x04");
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
}

TEST(Harness, ColoursBellsAndExitCodeAreSeen) {
  VtermTerminal terminal(Shell(R"(printf '\033[31;47mR\033[7mV\033[0m\a\a'; exit 3)"));
  ExitStatus status = terminal.WaitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 3);
  EXPECT_EQ(terminal.Cell(1, 1).text, "R");
  EXPECT_EQ(terminal.Attribute(1, 1), 0x74);  // red (PC 4) on light grey
  EXPECT_EQ(terminal.Attribute(2, 1), 0x47);  // reverse swaps them
  EXPECT_EQ(terminal.Attribute(3, 1), 0x07);  // defaults: light grey on black
  EXPECT_EQ(terminal.Bells(), 2);
}

TEST(Harness, HiddenCursorAndTrueColourAreSeen) {
  VtermTerminal terminal(Shell(R"(printf '\033[?25l\033[4 q\033[38;2;0;0;0;48;2;170;170;170mX'; read x)"));
  ASSERT_TRUE(terminal.WaitForRowText(1, "X"));
  EXPECT_FALSE(terminal.Cursor().visible);
  EXPECT_EQ(terminal.Cursor().shape, 2);
  EXPECT_EQ(terminal.Cursor().column, 2);
  EXPECT_EQ(terminal.Attribute(1, 1), 0x70);
}

TEST(Harness, ChangedTerminalModesAreNoticed) {
  VtermTerminal terminal(Shell("stty raw -echo; exit 0"));
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_FALSE(SameModes(terminal.InitialModes(), terminal.Modes()));
}

// The program sees the given value, not the one this process has (getenv finds the first).
TEST(Harness, AGivenVariableReplacesTheInheritedOne) {
  ASSERT_EQ(setenv("MNEMO_HARNESS_PROBE", "inherited", 1), 0);
  LaunchOptions options;
  options.program = "/usr/bin/printenv";
  options.arguments = {"MNEMO_HARNESS_PROBE"};
  options.environment = {"MNEMO_HARNESS_PROBE=given"};
  VtermTerminal terminal(options);
  const ExitStatus status = terminal.WaitForExit();
  unsetenv("MNEMO_HARNESS_PROBE");
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(terminal.RowText(1).substr(0, 6), "given ");
}

TEST(Harness, DeathBySignalIsReported) {
  VtermTerminal terminal(Shell("read x"));
  ASSERT_TRUE(terminal.Started());
  ASSERT_TRUE(terminal.WaitForIdle());
  terminal.SendSignal(SIGTERM);
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.signaled);
  EXPECT_EQ(status.signal, SIGTERM);
}

TEST(Harness, AProgramThatDoesNotEndIsKilled) {
  VtermTerminal terminal(Shell("sleep 20"));
  ExitStatus status = terminal.WaitForExit(200);
  EXPECT_FALSE(status.finished);
  EXPECT_TRUE(status.signaled);
}

TEST(Harness, ResizeReachesTheProgram) {
  VtermTerminal terminal(Shell("read x; stty size; read y"));
  ASSERT_TRUE(terminal.Started());
  ASSERT_TRUE(terminal.WaitForIdle());
  terminal.Resize(100, 30);
  terminal.Send("\r");
  EXPECT_TRUE(terminal.WaitForText("30 100"));
  EXPECT_EQ(terminal.Columns(), 100);
}

// The wait for the program sees through what silence cannot: a pause inside a frame, a
// frame drawn by a child, input read only later, a frame longer than the terminal's buffer,
// and a program that is stopped or whose child sleeps.
struct IdleCase {
  const char* name;
  const char* script;  // its first read waits for the line sent
  const char* line;
  int lastRow;  // where the output's last line stands once the program waits again; 0: no output
  const char* lastRowText;
  bool idleAgain;  // false: the program never comes back waiting for input with no timer
};

void PrintTo(const IdleCase& value, std::ostream* out) { *out << value.name; }

class HarnessIdle : public testing::TestWithParam<IdleCase> {};

TEST_P(HarnessIdle, IsReachedOnlyOnceTheProgramWaitsForInput) {
  const IdleCase& test = GetParam();
  VtermTerminal terminal(Shell(test.script));
  ASSERT_TRUE(terminal.Started());
  terminal.Send(test.line);
  const bool idle = terminal.WaitForIdle(test.idleAgain ? 5000 : 600);
  EXPECT_EQ(idle, test.idleAgain) << terminal.ScreenText();
  if (test.lastRow > 0) {
    EXPECT_TRUE(terminal.RowText(test.lastRow).starts_with(test.lastRowText)) << terminal.ScreenText();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, HarnessIdle,
    testing::Values(
        IdleCase{"APauseInsideTheFrame", "read x; printf 'half '; sleep 0.3; printf 'whole'; read y", "\r", 2, "half whole",
                 true},
        IdleCase{"AChildDrawsAfterAPause", "read x; sh -c 'sleep 0.3; echo child'; read y", "\r", 2, "child", true},
        IdleCase{"InputReadLate", "sleep 0.3; read x; echo got $x; read y", "abc\r", 2, "got abc", true},
        IdleCase{"AFrameLongerThanTheTerminalTakes",
                 "read x; i=0; while [ $i -lt 3000 ]; do printf '%s\\n' line$i; i=$((i+1)); done; read y", "\r", 24,
                 "line2999", true},
        IdleCase{"StoppedIsNotWaiting", "read x; kill -STOP $$", "\r", 0, "", false},
        IdleCase{"AChildAsleepIsNotWaiting", "read x; sleep 5", "\r", 0, "", false}),
    [](const testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// A glyph whose bytes come in two writes is one cell, and the cells after it stay in place.
TEST(Harness, AGlyphSplitBetweenWritesIsOneCell) {
  VtermTerminal terminal(Shell(R"(read x; printf 'a\342\224'; sleep 0.2; printf '\202b'; read y)"));
  ASSERT_TRUE(terminal.Started());
  terminal.Send("\r");
  ASSERT_TRUE(terminal.WaitForIdle());
  EXPECT_EQ(terminal.Text(1, 2, 3), "a│b") << terminal.ScreenText();
}

TEST(Harness, ProgramIsAForegroundJobThatCanStop) {
  VtermTerminal terminal(Shell("kill -TSTP $$; echo resumed; read x"));
  ASSERT_TRUE(terminal.Started());
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Stopped(); }));
  EXPECT_FALSE(terminal.ScreenContains("resumed"));
  terminal.SendSignal(SIGCONT);
  EXPECT_TRUE(terminal.WaitForText("resumed"));
  EXPECT_FALSE(terminal.Stopped());
}

}  // namespace
}  // namespace e2e
