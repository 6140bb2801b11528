// The three lines of "Tables in git" in a real repository: git diff and git show print the
// changed entries, git merge merges entries, and one entry changed on both sides conflicts.
#include <cstdlib>

#include "tool_fixture.h"

namespace {

// The removed and added lines of a patch, without its file header.
std::vector<std::string> ChangedLines(const std::string& patch) {
  std::vector<std::string> lines;
  for (const std::string& line : LinesOf(patch))
    if ((line[0] == '-' || line[0] == '+') && line.rfind("---", 0) != 0 && line.rfind("+++", 0) != 0)
      lines.push_back(line);
  return lines;
}

class GitTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    if (RunProgram({"git", "--version"}, {}).code != 0) GTEST_SKIP() << "git is not installed";
    ASSERT_EQ(Git({"-c", "init.defaultBranch=main", "init", "-q"}).code, 0);
    ASSERT_EQ(Git({"config", "user.name", "Table Test"}).code, 0);
    ASSERT_EQ(Git({"config", "user.email", "tables@example.invalid"}).code, 0);
    // The README's lines.
    WriteFile(".gitattributes", "mnemo.tbl diff=mnemo merge=mnemo\n");
    ASSERT_EQ(Git({"config", "diff.mnemo.textconv", "mnemo-table dump"}).code, 0);
    ASSERT_EQ(Git({"config", "merge.mnemo.driver", "mnemo-table merge %O %A %B"}).code, 0);
    WriteFile("mnemo.tbl", DefaultImage());
    Commit("default table");
  }

  // git in the repository, with the tool on PATH and no configuration but the repository's.
  RunResult Git(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"git"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::string tools = ToolPath().substr(0, ToolPath().find_last_of('/'));
    const char* path = std::getenv("PATH");
    return RunProgram(argv, {.directory = directory,
                             .variables = {"PATH=" + tools + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
                                           "GIT_CONFIG_GLOBAL=/dev/null", "GIT_CONFIG_NOSYSTEM=1", "GIT_EDITOR=true",
                                           "LC_ALL=C"}});
  }

  void Commit(const std::string& message) const {
    ASSERT_EQ(Git({"add", "-A"}).code, 0);
    const RunResult result = Git({"commit", "-q", "-m", message});
    ASSERT_EQ(result.code, 0) << result.err;
  }

  // A branch off main with one table, main with another, then main merges the branch.
  RunResult MergeBranches(const std::string& theirs, const std::string& ours) const {
    EXPECT_EQ(Git({"checkout", "-q", "-b", "other"}).code, 0);
    WriteFile("mnemo.tbl", theirs);
    Commit("their change");
    EXPECT_EQ(Git({"checkout", "-q", "main"}).code, 0);
    WriteFile("mnemo.tbl", ours);
    Commit("our change");
    return Git({"merge", "--no-edit", "other"});
  }
};

// A rename as the editor saves it: the name padded with blanks, then the operand byte.
TEST_F(GitTest, RenameShowsAsTheTwoChangedLines) {
  WriteFile("mnemo.tbl", WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78));
  const std::vector<std::string> expected = {"-1 05 ***_05", "+1 05 JMP     rel+,rel-"};
  const RunResult diff = Git({"diff"});
  EXPECT_EQ(diff.code, 0) << diff.err;
  EXPECT_EQ(ChangedLines(diff.out), expected) << diff.out;
  Commit("rename");
  const RunResult show = Git({"show", "--format=", "HEAD"});
  EXPECT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(ChangedLines(show.out), expected) << show.out;
}

TEST_F(GitTest, ChangesToDifferentEntriesMergeCleanly) {
  const std::string theirs = WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78);
  const std::string ours = WithEntry(DefaultImage(), 4, 0x80, "FADD", 0x10);
  const RunResult merge = MergeBranches(theirs, ours);
  EXPECT_EQ(merge.code, 0) << merge.out << merge.err;
  EXPECT_EQ(ReadFile("mnemo.tbl"), WithEntry(ours, 1, 0x05, "JMP", 0x78));
  const RunResult status = Git({"status", "--porcelain"});
  EXPECT_EQ(status.out, "");
}

TEST_F(GitTest, OneEntryChangedDifferentlyConflicts) {
  const std::string theirs = WithEntry(WithEntry(DefaultImage(), 2, 0x10, "LDX", 0x10), 3, 0x00, "ABS", 0x00);
  const std::string ours = WithEntry(DefaultImage(), 2, 0x10, "LDY", 0x30);
  const RunResult merge = MergeBranches(theirs, ours);
  EXPECT_NE(merge.code, 0);
  EXPECT_NE(merge.out.find("2 10  LYC_10            | LDY     word      | LDX     byte\n"), std::string::npos)
      << merge.out << merge.err;
  // Ours stands for the conflict, their other change is in.
  EXPECT_EQ(ReadFile("mnemo.tbl"), WithEntry(ours, 3, 0x00, "ABS", 0x00));
  EXPECT_EQ(Git({"diff", "--name-only", "--diff-filter=U"}).out, "mnemo.tbl\n");
}

}  // namespace
