// The README's pre-commit hook in a real repository: a staged table (a file whose merge
// attribute is mnemo) with mistakes stops the commit and the findings name it by its path; a
// clean one, or a mistake only in the work tree, commits.
#include <sys/stat.h>

#include "git_fixture.h"
#include "tests/support/file_contents.h"

namespace {

// The hook as the README shows it, its indentation taken off; empty when it is not there.
std::string ReadmeHook() {
  const std::string readme = ReadWholeFile(std::string(MNEMO_SOURCE_DIR) + "/README.md");
  const std::size_t section = readme.find("**A check before each commit.**");
  const std::size_t start = readme.find("      #!/bin/sh", section);
  constexpr std::string_view Last = "check --staged\n";
  const std::size_t end = readme.find(Last, start);
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
  std::string hook;
  for (const std::string& line : LinesOf(readme.substr(start, end + Last.size() - start)))
    hook += (line.size() > 6 ? line.substr(6) : "") + '\n';
  return hook;
}

class CheckHookTest : public GitTest {
 protected:
  void SetUp() override {
    GitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string hook = ReadmeHook();
    ASSERT_NE(hook, "") << "no hook in the README";
    WriteFile(".git/hooks/pre-commit", hook);
    ASSERT_EQ(chmod(PathOf(".git/hooks/pre-commit").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(PathOf("my tables").c_str(), 0755), 0);
    // Tables of other names than mnemo.tbl are made known to git by their attribute.
    WriteFile(".gitattributes", "*.tbl merge=mnemo\n");
  }
};

TEST_F(CheckHookTest, AStagedTableWithMistakesStopsTheCommit) {
  WriteFile("my tables/a b.tbl", WithEntry(WithEntry(DefaultImage(), 1, 0x05, "JMP", 0), 1, 0x07, "JMP", 0));
  WriteFile("good.tbl", DefaultImage());
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  const RunResult refused = Git({"commit", "-q", "-m", "bad"});
  EXPECT_NE(refused.code, 0);
  // git shows what a hook prints on its standard error.
  EXPECT_EQ(refused.err, "my tables/a b.tbl: 1:05: duplicate name JMP (also 1:07)\n");
  EXPECT_NE(Git({"rev-parse", "HEAD"}).code, 0) << "nothing was committed";
}

TEST_F(CheckHookTest, WhatIsStagedCountsNotTheWorkTree) {
  WriteFile("my tables/a b.tbl", DefaultImage());
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  WriteFile("my tables/a b.tbl", WithEntry(DefaultImage(), 1, 0x05, "", 0));
  const RunResult committed = Git({"commit", "-q", "-m", "good"});
  EXPECT_EQ(committed.code, 0) << committed.out << committed.err;
  EXPECT_EQ(committed.err, "");
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  const RunResult refused = Git({"commit", "-q", "-m", "bad"});
  EXPECT_NE(refused.code, 0);
  EXPECT_EQ(refused.err, "my tables/a b.tbl: 1:05: empty name\n");
}

}  // namespace
