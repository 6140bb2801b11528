// new FILE [--force]: the default table, and never over an existing file without --force.
#include <sys/stat.h>
#include <unistd.h>

#include "tool_fixture.h"

namespace {

// Checks what new writes and when it refuses to write. A few entries are compared with names and
// offsets spelled out by hand, then the whole file with DefaultImage(), so a mistake in that
// helper cannot hide one in the tool. The refusal tests put something at the target first and
// check that it is still there, unchanged; the --force tests expect it replaced, with the option
// before or after the name.
struct SampleEntry {
  int offset;
  const char* name;
};

TEST_F(ToolTest, NewWritesEveryEntryAsTheClearCommandNamesIt) {
  const RunResult result = Tool({"new", "t.tbl"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::string image = ReadFile("t.tbl");
  ASSERT_EQ(image.size(), 4608u);
  // An entry takes 8 bytes, so an offset is the index times 8: the tables start at 0, 256, 384 and
  // 448 (0x0E00), and FP__85 is five entries on, at 0x0E00 + 5 * 8 = 0x0E28.
  const SampleEntry samples[] = {{0x0000, "***_00 "}, {0x0008, "***_01 "}, {0x0050, "***_0A "}, {0x07F8, "***_FF "},
                                 {0x0800, "LYC_00 "}, {0x0BF8, "LYC_7F "}, {0x0C00, "Std_00 "}, {0x0DF8, "Std_3F "},
                                 {0x0E00, "FP__80 "}, {0x0E28, "FP__85 "}, {0x11F8, "FP__FF "}};
  for (const SampleEntry& sample : samples)
    EXPECT_EQ(image.substr(sample.offset, 8), std::string(sample.name) + '\0') << "offset " << sample.offset;
  // Every entry: its table's prefix, two hex digits, a blank, no operands.
  EXPECT_EQ(image, DefaultImage());
  EXPECT_EQ(Names(), std::set<std::string>{"t.tbl"});
}

TEST_F(ToolTest, NewRefusesAnExistingFile) {
  WriteFile("t.tbl", PatternImage(1));
  const RunResult result = Tool({"new", "t.tbl"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mnemo-table: cannot create t.tbl: File exists (--force replaces it)\n");
  EXPECT_EQ(ReadFile("t.tbl"), PatternImage(1));
  EXPECT_EQ(Names(), std::set<std::string>{"t.tbl"});
}

// Even a link that leads nowhere is something new does not write through or over.
TEST_F(ToolTest, NewRefusesAnExistingLink) {
  // The target does not exist, so a check that follows links would take the name for free.
  ASSERT_EQ(symlink("nowhere.tbl", PathOf("t.tbl").c_str()), 0);
  const RunResult result = Tool({"new", "t.tbl"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "mnemo-table: cannot create t.tbl: File exists (--force replaces it)\n");
  EXPECT_EQ(Names(), std::set<std::string>{"t.tbl"});
  EXPECT_EQ(ReadFile("nowhere.tbl"), "<missing>");
}

class NewForceTest : public ToolTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(NewForceTest, ReplacesTheFileKeepingItsPermissionBits) {
  // Longer than the 4608 bytes of a table, so a write in place without truncation would leave a
  // tail and fail the comparison.
  WriteFile("t.tbl", PatternImage(1, 6000));
  // chmod is not subject to the umask, so the file has exactly these bits before the run.
  ASSERT_EQ(chmod(PathOf("t.tbl").c_str(), 0640), 0);
  const RunResult result = Tool(GetParam());
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile("t.tbl"), DefaultImage());
  struct stat status;
  ASSERT_EQ(stat(PathOf("t.tbl").c_str(), &status), 0);
  // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID and
  // sticky.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), std::set<std::string>{"t.tbl"});
}

INSTANTIATE_TEST_SUITE_P(OptionPlaces, NewForceTest,
                         ::testing::Values(std::vector<std::string>{"new", "--force", "t.tbl"},
                                           std::vector<std::string>{"new", "t.tbl", "--force"}));

TEST_F(ToolTest, NewInAMissingDirectoryNamesTheReason) {
  const RunResult result = Tool({"new", "none/t.tbl"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "mnemo-table: cannot create none/t.tbl: No such file or directory\n");
  // The missing directory must not be created on the way.
  EXPECT_TRUE(Names().empty());
}

TEST_F(ToolTest, DoubleDashEndsTheOptions) {
  const RunResult result = Tool({"new", "--", "--force"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(ReadFile("--force"), DefaultImage());
}

}  // namespace
