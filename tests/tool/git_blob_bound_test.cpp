// What git's index holds is read within bounds: a stage of 400 MB (1.7 MB in .git, so a
// fetched branch can carry it) is named with its size, never read, and conflicts and
// resolve end as they should under a memory limit far below it.
#include "git_fixture.h"

namespace {

constexpr long long HugeSize = 400000000;

// Address space well below the stage, enough for git and the tool.
const std::string MemoryLimit = MemoryLimitLine(300000);

struct HugeStageCase {
  const char* name;
  std::vector<std::string> arguments;
  int stage;  // which stage is the huge blob
  const char* err;
};

void PrintTo(const HugeStageCase& value, std::ostream* out) { *out << value.name; }

const HugeStageCase HugeStageCases[] = {
    {"ConflictsWithHugeTheirs",
     {"conflicts", "mnemo.tbl"},
     3,
     "mnemo-table: mnemo.tbl (theirs): not a table (400000000 bytes; a table has 4608)\n"},
    {"ResolveWithHugeTheirs",
     {"resolve", "mnemo.tbl", "--ours"},
     3,
     "mnemo-table: mnemo.tbl (theirs): not a table (400000000 bytes; a table has 4608)\n"},
    {"ConflictsWithHugeBase",
     {"conflicts", "mnemo.tbl"},
     1,
     "mnemo-table: mnemo.tbl (base): not a table (400000000 bytes; a table has 4608)\n"},
    {"ResolveWithHugeOurs",
     {"resolve", "mnemo.tbl", "--theirs"},
     2,
     "mnemo-table: mnemo.tbl (ours): not a table (400000000 bytes; a table has 4608)\n"},
};

class HugeStageTest : public GitTest, public ::testing::WithParamInterface<HugeStageCase> {};

TEST_P(HugeStageTest, IsNamedWithItsSizeWithinTheMemoryLimit) {
  const HugeStageCase& shape = GetParam();
  WriteFile("mnemo.tbl", DefaultImage());
  const RunResult table = Git({"hash-object", "-w", "mnemo.tbl"});
  const RunResult huge =
      Run({"sh", "-c",
           "head -c " + std::to_string(HugeSize) + " /dev/zero | git hash-object -w --stdin"});
  ASSERT_EQ(table.code, 0) << table.err;
  ASSERT_EQ(huge.code, 0) << huge.err;
  std::string stages;
  for (int stage = 1; stage <= 3; ++stage)
    stages += "100644 " + LinesOf(stage == shape.stage ? huge.out : table.out)[0] + ' ' +
              std::to_string(stage) + "\tmnemo.tbl\n";
  ASSERT_EQ(Run({"git", "update-index", "--index-info"}, stages).code, 0);
  std::string command = "\"$0\"";
  for (const std::string& argument : shape.arguments) command += " '" + argument + "'";
  const RunResult result = Run({"sh", "-c", MemoryLimit + " && exec " + command, ToolPath()});
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.err, shape.err);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile("mnemo.tbl"), DefaultImage());
}

INSTANTIATE_TEST_SUITE_P(Stages, HugeStageTest, ::testing::ValuesIn(HugeStageCases),
                         [](const ::testing::TestParamInfo<HugeStageCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
