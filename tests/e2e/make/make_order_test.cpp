// make, make run and make clean as a new user types them, in a fresh clone of this
// checkout's committed HEAD: a plain make builds the programs from nothing in a build
// directory of its own and starts nothing; make run makes the table mnemo.tbl at the clone's
// root when it is missing (every time) and edits it, make clean leaves it, and git ignores
// it. The make run cases take this test run's build, which is up to date, so that only the
// first case builds; make clean removes a build directory of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/keys.h"
#include "harness/sandbox.h"
#include "harness/vterm_terminal.h"
#include "support/make_run.h"
#include "support/table_image.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A build takes its time, the more on a loaded machine.
constexpr int BuildMs = 280000;
constexpr int KeyMs = 5000;

class MakeOrder : public testing::Test {
 protected:
  void SetUp() override {
    scratch = FreshDirectory("mnemo-make-test");
    ASSERT_FALSE(scratch.empty());
    clone = scratch + "/clone";
    table = clone + "/mnemo.tbl";
    if (Run({"git", "-C", MNEMO_SOURCE_DIR, "rev-parse", "--verify", "-q", "HEAD"}).code != 0)
      GTEST_SKIP() << MNEMO_SOURCE_DIR << " is not a git checkout";
    const MakeRun cloned = Run({"git", "clone", "-q", MNEMO_SOURCE_DIR, clone});
    ASSERT_EQ(cloned.code, 0) << cloned.output;
  }
  void TearDown() override {
    if (!scratch.empty()) fs::remove_all(scratch);
  }

  MakeRun Run(const std::vector<std::string>& argv) const { return RunQuietly(argv, scratch + "/run.log"); }
  MakeRun Make(const std::string& build, const std::string& target) const {
    // No JOBS: make takes as many as the machine has cores, as for a user.
    std::vector<std::string> argv = {"make", "-C", clone, "BUILD=" + build};
    if (!target.empty()) argv.push_back(target);
    return Run(argv);
  }

  // make run in a terminal, with what steers an outer make taken away; null when the
  // editor's menu did not come.
  std::unique_ptr<VtermTerminal> StartMakeRun() const {
    LaunchOptions options;
    options.program = "/usr/bin/env";
    for (const std::string& variable : SteeringVariables) options.arguments.insert(options.arguments.end(), {"-u", variable});
    options.arguments.insert(options.arguments.end(), {"make", "-C", clone, std::string("BUILD=") + MNEMO_BUILD_DIR, "run"});
    auto terminal = std::make_unique<VtermTerminal>(options);
    if (!terminal->Started() || !terminal->WaitForRowText(1, "Enter Your selection:", BuildMs) ||
        !terminal->WaitForIdle()) {
      ADD_FAILURE() << "no menu:\n" << terminal->ScreenText();
      return nullptr;
    }
    return terminal;
  }

  // The keys in one write, awaited until the editor waits for the next.
  static void Press(VtermTerminal& terminal, std::string_view keys) {
    terminal.Send(keys);
    EXPECT_TRUE(terminal.WaitForIdle(KeyMs)) << terminal.ScreenText();
  }

  // Leaves the editor's menu unchanged; make ends with the editor.
  static void QuitUnchanged(VtermTerminal& terminal) {
    terminal.Send("0\r");
    const ExitStatus status = terminal.WaitForExit(KeyMs);
    EXPECT_TRUE(status.exited) << terminal.ScreenText();
    EXPECT_EQ(status.code, 0) << terminal.ScreenText();
  }

  std::string DefaultTable(const std::string& build) const {
    const std::string path = scratch + "/default.tbl";
    EXPECT_EQ(Run({build + "/mnemo-table", "new", path}).code, 0);
    return ReadFileBytes(path);
  }

  std::string scratch, clone, table;
};

TEST_F(MakeOrder, APlainMakeBuildsTheProgramsFromNothingAndStartsNothing) {
  // Standard input is no terminal: an editor started here would fail.
  const std::string build = scratch + "/build";
  const MakeRun made = Make(build, "");
  ASSERT_EQ(made.code, 0) << made.output;
  EXPECT_TRUE(fs::exists(build + "/mnemo"));
  EXPECT_TRUE(fs::exists(build + "/mnemo-table"));
  EXPECT_EQ(made.output.find("mnemo:"), std::string::npos) << made.output;
  EXPECT_FALSE(fs::exists(table)) << "a plain make made the table";
  EXPECT_FALSE(fs::exists(build + "/mnemo.tbl")) << "a table in the build directory";
  EXPECT_EQ(DefaultTable(build).size(), 4608u);
}

TEST_F(MakeOrder, MakeRunMakesAndEditsTheTableMakeCleanKeepsIt) {
  const std::string defaultTable = DefaultTable(MNEMO_BUILD_DIR);
  ASSERT_EQ(defaultTable.size(), 4608u);
  {
    SCOPED_TRACE("make run, no table yet");
    std::unique_ptr<VtermTerminal> terminal = StartMakeRun();
    ASSERT_TRUE(terminal);
    QuitUnchanged(*terminal);
    EXPECT_EQ(ReadFileBytes(table), defaultTable);
    const MakeRun status = Run({"git", "-C", clone, "status", "--porcelain"});
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.output, "") << "git sees the table";
  }

  ASSERT_TRUE(WriteFileBytes(table, FixtureTable()));
  const std::string cleanedBuild = scratch + "/build";
  ASSERT_TRUE(fs::create_directory(cleanedBuild));
  ASSERT_TRUE(WriteFileBytes(cleanedBuild + "/CMakeCache.txt", ""));
  const MakeRun cleaned = Make(cleanedBuild, "clean");
  ASSERT_EQ(cleaned.code, 0) << cleaned.output;
  EXPECT_FALSE(fs::exists(cleanedBuild));
  EXPECT_EQ(ReadFileBytes(table), FixtureTable()) << "make clean touched the table";

  {
    SCOPED_TRACE("make run after make clean: the kept table edited and saved");
    std::unique_ptr<VtermTerminal> terminal = StartMakeRun();
    ASSERT_TRUE(terminal);
    Press(*terminal, "3\r");
    ASSERT_TRUE(terminal->ScreenContains("<esc> quit")) << terminal->ScreenText();
    Press(*terminal, "c");
    Press(*terminal, keys::Escape);
    ASSERT_TRUE(terminal->RowText(1).starts_with("Enter Your selection:")) << terminal->ScreenText();
    Press(*terminal, "0\r");
    ASSERT_TRUE(terminal->RowText(25).starts_with("Update changes? (Y/N)")) << terminal->ScreenText();
    terminal->Send("Y");
    const ExitStatus status = terminal->WaitForExit(KeyMs);
    EXPECT_EQ(status.code, 0) << terminal->ScreenText();
    EXPECT_EQ(ReadFileBytes(table), FixtureTableWithStdCleared());
  }

  {
    SCOPED_TRACE("make run with the table deleted");
    ASSERT_TRUE(fs::remove(table));
    std::unique_ptr<VtermTerminal> terminal = StartMakeRun();
    ASSERT_TRUE(terminal);
    QuitUnchanged(*terminal);
    EXPECT_EQ(ReadFileBytes(table), defaultTable);
  }
}

}  // namespace
}  // namespace e2e
