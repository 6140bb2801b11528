// A table written whose directory cannot be flushed afterwards: the file holds the new
// bytes, and the command says that nothing confirms they survive a crash, exit 1. The user
// nobody writes into a directory of theirs that they may write and search but not read,
// which is all a flush needs to open.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tool_fixture.h"

namespace {

struct UnconfirmedCase {
  const char* name;
  std::vector<std::string> command;  // in the scratch directory; the table is d/t.tbl
  bool tableBefore;                  // d/t.tbl is there beforehand
  std::string content;               // d/t.tbl afterwards
  std::vector<std::string> printing = {};  // or: what this command prints
};

void PrintTo(const UnconfirmedCase& shape, std::ostream* out) { *out << shape.name; }

const UnconfirmedCase UnconfirmedCases[] = {
    {"Load", {"load", "l.txt", "d/t.tbl"}, true, PatternImage(2)},
    {"LoadOfANewFile", {"load", "l.txt", "d/t.tbl"}, false, PatternImage(2)},
    {"NewForced", {"new", "--force", "d/t.tbl"}, true, DefaultImage()},
    {"New", {"new", "d/t.tbl"}, false, DefaultImage()},
    // OURS merged with THEIRS, which changed every entry that base and ours share.
    {"Merge", {"merge", "base.tbl", "d/t.tbl", "theirs.tbl"}, true, PatternImage(2)},
    // An output written with -o is saved the same way.
    {"ExportOutput", {"export", "base.tbl", "--format", "csv", "-o", "d/t.tbl"}, true, "",
     {"export", "base.tbl", "--format", "csv"}},
};

class UnconfirmedWriteTest : public ToolTest, public ::testing::WithParamInterface<UnconfirmedCase> {};

TEST_P(UnconfirmedWriteTest, SaysTheTableIsWrittenButUnconfirmed) {
  const UnconfirmedCase& shape = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play the user nobody";
  WriteFile("l.txt", ListingOf(PatternImage(2)));
  WriteFile("base.tbl", PatternImage(1));
  WriteFile("theirs.tbl", PatternImage(2));
  ASSERT_EQ(mkdir(PathOf("d").c_str(), 0700), 0);
  if (shape.tableBefore) WriteFile("d/t.tbl", PatternImage(1));
  for (const char* name : {"d", "d/t.tbl"}) chown(PathOf(name).c_str(), NobodyId, NobodyId);
  ASSERT_EQ(chmod(PathOf("d").c_str(), 0300), 0);
  ASSERT_EQ(chmod(directory.c_str(), 0755), 0);
  std::vector<std::string> command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ToolPath()};
  command.insert(command.end(), shape.command.begin(), shape.command.end());
  const RunResult result = RunProgram(command, {.directory = directory});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mnemo-table: d/t.tbl: written, but the system could not confirm it is on disk: Permission denied\n");
  ASSERT_EQ(chmod(PathOf("d").c_str(), 0700), 0);
  EXPECT_EQ(ReadFile("d/t.tbl"), shape.printing.empty() ? shape.content : Tool(shape.printing).out);
  // Nothing but the table: no temporary file is left beside it.
  EXPECT_EQ(RunProgram({"ls", "-A", PathOf("d")}, {}).out, "t.tbl\n");
}

INSTANTIATE_TEST_SUITE_P(Commands, UnconfirmedWriteTest, ::testing::ValuesIn(UnconfirmedCases),
                         [](const ::testing::TestParamInfo<UnconfirmedCase>& info) { return std::string(info.param.name); });

}  // namespace
