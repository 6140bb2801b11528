// The three lines of "Tables in git" written by hand, in a real repository: git diff and git
// show print the changed entries, git merge merges entries, and one entry changed on both
// sides conflicts.
#include "git_fixture.h"

namespace {

// The repository set up by hand with the README's three lines.
class ManualLinesTest : public GitTest {
 protected:
  void SetUp() override {
    GitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WriteFile(".gitattributes", "mnemo.tbl diff=mnemo merge=mnemo\n");
    ASSERT_EQ(Git({"config", "diff.mnemo.textconv", "mnemo-table dump"}).code, 0);
    ASSERT_EQ(Git({"config", "merge.mnemo.driver", "mnemo-table merge %O %A %B"}).code, 0);
    WriteFile("mnemo.tbl", DefaultImage());
    Commit("default table");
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
TEST_F(ManualLinesTest, RenameShowsAsTheTwoChangedLines) {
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

TEST_F(ManualLinesTest, ChangesToDifferentEntriesMergeCleanly) {
  const std::string theirs = WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78);
  const std::string ours = WithEntry(DefaultImage(), 4, 0x80, "FADD", 0x10);
  const RunResult merge = MergeBranches(theirs, ours);
  EXPECT_EQ(merge.code, 0) << merge.out << merge.err;
  EXPECT_EQ(ReadFile("mnemo.tbl"), WithEntry(ours, 1, 0x05, "JMP", 0x78));
  const RunResult status = Git({"status", "--porcelain"});
  EXPECT_EQ(status.out, "");
}

TEST_F(ManualLinesTest, OneEntryChangedDifferentlyConflicts) {
  const std::string theirs = WithEntry(WithEntry(DefaultImage(), 2, 0x10, "LDX", 0x10), 3, 0x00, "ABS", 0x00);
  const std::string ours = WithEntry(DefaultImage(), 2, 0x10, "LDY", 0x30);
  const RunResult merge = MergeBranches(theirs, ours);
  EXPECT_NE(merge.code, 0);
  // Without %P the report names the file git gave the driver.
  EXPECT_NE(merge.err.find(" 1 conflicting entry (ours kept)\n"
                           "entry  base              | ours              | theirs\n"
                           "2:10   LYC_10            | LDY     word      | LDX     byte\n"),
            std::string::npos)
      << merge.out << merge.err;
  // Ours stands for the conflict, their other change is in.
  EXPECT_EQ(ReadFile("mnemo.tbl"), WithEntry(ours, 3, 0x00, "ABS", 0x00));
  EXPECT_EQ(Git({"diff", "--name-only", "--diff-filter=U"}).out, "mnemo.tbl\n");
}

}  // namespace
