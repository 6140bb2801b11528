// A history that holds versions of the table that are no tables (empty, cut short) shows
// whole through the textconv that git-setup configures: git log -p, git show and git diff
// exit 0, show what such a version is, and go on to the later history.
#include "git_fixture.h"

namespace {

class GitHistoryTest : public GitTest {
 protected:
  void SetUp() override {
    GitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(GitSetup().code, 0);
    WriteFile("mnemo.tbl", DefaultImage());
    Commit("default table");
    WriteFile("mnemo.tbl", "");
    Commit("emptied");
    WriteFile("mnemo.tbl", "cut\n");
    Commit("cut short");
    WriteFile("mnemo.tbl", WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78));
    Commit("renamed");
  }
};

TEST_F(GitHistoryTest, LogShowsEveryVersion) {
  const RunResult log = Git({"log", "-p", "--format=commit %s"});
  EXPECT_EQ(log.code, 0) << log.err;
  EXPECT_EQ(log.err, "");
  const std::vector<std::string> lines = ChangedLines(log.out);
  const std::vector<std::string> renamed = {"-# not a table: 4 bytes",
                                            "-00000000  63 75 74 0a" + std::string(36, ' ') + "  |cut.|"};
  // Newest first: the rename from the cut version brings the whole listing back.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), renamed) << log.out;
  EXPECT_NE(log.out.find("+1 05 JMP     rel+,rel-\n"), std::string::npos);
  EXPECT_NE(log.out.find("-# not a table: 0 bytes\n+# not a table: 4 bytes\n+00000000  63 75 74 0a"), std::string::npos)
      << log.out;
  EXPECT_NE(log.out.find("-# 4 FP instructions\n"), std::string::npos);
  EXPECT_NE(log.out.find("+# not a table: 0 bytes\n"), std::string::npos);
  // The oldest commit is reached.
  EXPECT_TRUE(log.out.find("commit default table\n") != std::string::npos) << log.out;
  EXPECT_NE(log.out.find("+4 FF FP__FF\n"), std::string::npos);
  // git keeps the listings it made (cachetextconv).
  EXPECT_EQ(Git({"show-ref", "--verify", "-q", "refs/notes/textconv/mnemo"}).code, 0);
}

TEST_F(GitHistoryTest, ShowAndDiffOfABadVersion) {
  const RunResult show = Git({"show", "--format=", "HEAD~2"});
  EXPECT_EQ(show.code, 0) << show.err;
  const std::vector<std::string> lines = ChangedLines(show.out);
  ASSERT_EQ(lines.size(), 582u);
  EXPECT_EQ(lines.front(), "-# mnemo.tbl listing");
  EXPECT_EQ(lines.back(), "+# not a table: 0 bytes");
  const RunResult diff = Git({"diff", "HEAD~1", "HEAD~2"});
  EXPECT_EQ(diff.code, 0) << diff.err;
  EXPECT_EQ(
      ChangedLines(diff.out),
      (std::vector<std::string>{"-# not a table: 4 bytes", "-00000000  63 75 74 0a" + std::string(36, ' ') + "  |cut.|",
                                "+# not a table: 0 bytes"}));
  // A working file cut short.
  WriteFile("mnemo.tbl", "x");
  const RunResult working = Git({"diff"});
  EXPECT_EQ(working.code, 0) << working.err;
  EXPECT_NE(working.out.find("+# not a table: 1 byte\n"), std::string::npos) << working.out;
}

}  // namespace
