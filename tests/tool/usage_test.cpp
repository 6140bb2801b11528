// --help, --version and the usage errors: a line saying what is wrong, then the usage.
#include "tool_fixture.h"

namespace {

std::string HelpText() { return RunProgram({ToolPath(), "--help"}, {}).out; }

TEST_F(ToolTest, HelpShowsEveryCommandOnStandardOutput) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"dump", "--help"}}) {
    const RunResult result = Tool(arguments);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    for (const char* usage : {"\n  new FILE [--force] ", "\n  dump FILE ", "\n  load LISTING FILE ", "\n  diff OLD NEW ",
                              "\n  merge BASE OURS THEIRS "})
      EXPECT_NE(result.out.find(usage), std::string::npos) << usage;
    EXPECT_EQ(result.out.rfind("Usage: mnemo-table COMMAND", 0), 0u);
  }
}

TEST_F(ToolTest, VersionIsOneLine) {
  const RunResult result = Tool({"--version"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "mnemo-table 1.0\n");
  EXPECT_EQ(result.err, "");
}

struct UsageCase {
  std::vector<std::string> arguments;
  const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.message; }

class UsageErrorTest : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, MessageAndUsageOnStandardErrorAndNothingDone) {
  WriteFile("a.tbl", DefaultImage());
  const RunResult result = Tool(GetParam().arguments);
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mnemo-table: " + std::string(GetParam().message) + "\n" + HelpText());
  EXPECT_EQ(Names(), std::set<std::string>{"a.tbl"});
  EXPECT_EQ(ReadFile("a.tbl"), DefaultImage());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrorTest,
    ::testing::Values(UsageCase{{}, "missing command"},
                      UsageCase{{"frob", "a.tbl"}, "unknown command: frob"},
                      UsageCase{{"--frob"}, "unknown option: --frob"},
                      UsageCase{{"-"}, "unknown command: -"},
                      UsageCase{{"dump"}, "dump: missing argument"},
                      UsageCase{{"dump", "a.tbl", "b.tbl"}, "dump: too many arguments"},
                      UsageCase{{"dump", "--force", "a.tbl"}, "dump: unknown option: --force"},
                      UsageCase{{"new", "--force"}, "new: missing argument"},
                      UsageCase{{"new", "-f", "b.tbl"}, "new: unknown option: -f"},
                      UsageCase{{"new", "-"}, "new: the file written needs a name, not -"},
                      UsageCase{{"load", "-", "-"}, "load: the file written needs a name, not -"},
                      UsageCase{{"load", "a.tbl"}, "load: missing argument"},
                      UsageCase{{"diff", "-", "-"}, "diff: standard input (-) can be read only once"},
                      UsageCase{{"merge", "a.tbl", "-", "a.tbl"}, "merge: the file written needs a name, not -"},
                      UsageCase{{"merge", "-", "a.tbl", "-"}, "merge: standard input (-) can be read only once"},
                      UsageCase{{"merge", "a.tbl", "a.tbl"}, "merge: missing argument"}));

}  // namespace
