// The editor takes no arguments: a file named on its command line would not be the one it
// edits, so any argument ends it at once with a message on standard error, the terminal
// and the table as they were.
#include <dirent.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "harness/sandbox.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"

namespace e2e {
namespace {

constexpr const char* Refusal = "mnemo: no arguments are taken; to edit a table elsewhere: mnemo-table edit FILE\n";

std::set<std::string> NamesIn(const std::string& directory) {
  std::set<std::string> names;
  if (DIR* listing = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(listing))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
    closedir(listing);
  }
  return names;
}

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const ArgumentCase& value, std::ostream* out) { *out << value.name; }

class EditorArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(EditorArguments, RefusedWithTheMessageAndNothingTouched) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  LaunchOptions options;
  options.arguments = GetParam().arguments;
  ASSERT_TRUE(session.Start(false, options));
  VtermTerminal& terminal = session.Terminal();
  const ExitStatus status = terminal.WaitForExit(3000);
  ASSERT_TRUE(status.finished) << terminal.ScreenText();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 2);
  // The message and nothing else: no mode, no screen, no title was sent.
  std::string shown = Refusal;
  shown.insert(shown.size() - 1, "\r");
  EXPECT_EQ(terminal.RawOutput(), shown);
  EXPECT_TRUE(SameModes(terminal.InitialModes(), terminal.Modes())) << DescribeModes(terminal.Modes());
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
  EXPECT_EQ(NamesIn(session.Box().Directory()), (std::set<std::string>{"mnemo", "mnemo.tbl"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorArguments,
                         testing::Values(ArgumentCase{"AFile", {"t2.tbl"}}, ArgumentCase{"ItsOwnTable", {"mnemo.tbl"}},
                                         ArgumentCase{"Help", {"--help"}}, ArgumentCase{"ShortHelp", {"-h"}},
                                         ArgumentCase{"Empty", {""}}, ArgumentCase{"Two", {"a", "b"}}),
                         [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// The message goes to standard error: with that sent to a file the terminal gets nothing.
TEST(EditorArguments, MessageOnStandardErrorOnly) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  LaunchOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", "exec \"$0\" \"$@\" 2>errors", session.Box().ProgramPath(), "--help"};
  options.directory = session.Box().Directory();
  VtermTerminal terminal(options);
  ASSERT_TRUE(terminal.Started());
  const ExitStatus status = terminal.WaitForExit(3000);
  ASSERT_TRUE(status.finished);
  EXPECT_EQ(status.code, 2);
  EXPECT_EQ(terminal.RawOutput(), "");
  EXPECT_EQ(session.Box().ReadFile("errors"), Refusal);
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
}

}  // namespace
}  // namespace e2e
