// The pre-commit hook git-setup makes: every staged table is checked whatever its path,
// findings name the path, the tool is run by its absolute path, a tool that is gone is told
// in one line, and git-setup knows the hook it made.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "git_fixture.h"

namespace {

// A table with one finding, at 1:07.
const std::string Faulty = WithEntry(DefaultImage(), 1, 0x07, "***_05", 0);

class PreCommitHookTest : public GitTest {
 protected:
  void SetUp() override {
    GitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(GitSetup({"--pre-commit"}).code, 0);
  }
  void AddTable(const std::string& folder, const std::string& bytes) const {
    std::filesystem::create_directories(PathOf(folder));
    WriteFile(folder + "/mnemo.tbl", bytes);
  }
};

struct QuotedPathCase {
  const char* name;
  const char* folder;  // git quotes its path in a plain listing
  const char* shown;   // as the finding names it
};

void PrintTo(const QuotedPathCase& value, std::ostream* out) { *out << value.name; }

const QuotedPathCase QuotedPathCases[] = {
    {"DoubleQuote", "a\"b", "a\"b"},
    {"Tab", "tab\tx", "tab\\x09x"},
    {"Backslash", "back\\slash", "back\\slash"},
    {"NewLine", "new\nline", "new\\x0Aline"},
    {"Escape", "x\x1b]2;OWNED\x07", "x\\x1B]2;OWNED\\x07"},
    {"NotUtf8", "caf\xe9", "caf\\xE9"},
};

class QuotedPathHookTest : public PreCommitHookTest,
                           public ::testing::WithParamInterface<QuotedPathCase> {};

TEST_P(QuotedPathHookTest, IsCheckedAndNamed) {
  AddTable(GetParam().folder, Faulty);
  AddTable("plain", DefaultImage());
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  const RunResult refused = Git({"commit", "-q", "-m", "quoted"});
  EXPECT_NE(refused.code, 0);
  EXPECT_EQ(refused.err, std::string(GetParam().shown) +
                             "/mnemo.tbl: 1:07: name ***_05 is the default name of 1:05 "
                             "(a copied entry)\n");
  EXPECT_NE(Git({"rev-parse", "HEAD"}).code, 0) << "nothing was committed";
  // Mended, it commits.
  WriteFile(std::string(GetParam().folder) + "/mnemo.tbl", DefaultImage());
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  const RunResult committed = Git({"commit", "-q", "-m", "mended"});
  EXPECT_EQ(committed.code, 0) << committed.err;
  EXPECT_EQ(committed.err, "");
}

INSTANTIATE_TEST_SUITE_P(Paths, QuotedPathHookTest, ::testing::ValuesIn(QuotedPathCases),
                         [](const ::testing::TestParamInfo<QuotedPathCase>& info) {
                           return std::string(info.param.name);
                         });

// A GUI client or cron runs the hook with a PATH of its own.
TEST_F(PreCommitHookTest, ChecksWithoutTheToolOnPath) {
  toolOnPath = false;
  AddTable("t", Faulty);
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  const RunResult refused = Git({"commit", "-q", "-m", "faulty"});
  EXPECT_NE(refused.code, 0);
  EXPECT_EQ(refused.err,
            "t/mnemo.tbl: 1:07: name ***_05 is the default name of 1:05 (a copied entry)\n");
  // A rename is checked under its new path.
  WriteFile("t/mnemo.tbl", DefaultImage());
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  ASSERT_EQ(Git({"commit", "-q", "-m", "clean"}).code, 0);
  std::filesystem::create_directory(PathOf("u"));
  ASSERT_EQ(Git({"mv", "t/mnemo.tbl", "u/mnemo.tbl"}).code, 0);
  WriteFile("u/mnemo.tbl", Faulty);
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  EXPECT_EQ(Git({"commit", "-q", "-m", "moved"}).err,
            "u/mnemo.tbl: 1:07: name ***_05 is the default name of 1:05 (a copied entry)\n");
}

// The hook made by a copy of the tool that is then removed says so, and how to mend it.
TEST_F(PreCommitHookTest, ToolThatIsGoneIsToldInOneLine) {
  const std::string copy = home + "/gone/mnemo-table";
  std::filesystem::create_directory(home + "/gone");
  std::filesystem::copy_file(ToolPath(), copy);
  ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
  ASSERT_EQ(Run({copy, "git-setup", "--pre-commit"}).code, 0);
  std::filesystem::remove(copy);
  AddTable("t", DefaultImage());
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  const RunResult refused = Git({"commit", "-q", "-m", "unchecked"});
  EXPECT_NE(refused.code, 0);
  EXPECT_EQ(
      refused.err,
      "pre-commit: " + copy +
          " is gone, so no table is checked; mnemo-table git-setup --pre-commit mends this hook\n");
  // Run again, git-setup makes its own hook anew for the tool where it is now.
  const RunResult mended = GitSetup({"--pre-commit"});
  EXPECT_EQ(mended.code, 0) << mended.err;
  EXPECT_NE(mended.out.find(
                "updated the pre-commit hook .git/hooks/pre-commit: staged tables must pass " +
                ToolPath() + " check\n"),
            std::string::npos)
      << mended.out;
  EXPECT_EQ(Git({"commit", "-q", "-m", "checked"}).code, 0);
}

TEST_F(PreCommitHookTest, InstalledTwiceIsKnownAsItsOwn) {
  const std::string hook = ReadFile(".git/hooks/pre-commit");
  const RunResult again = GitSetup({"--pre-commit"});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("already installed: the pre-commit hook .git/hooks/pre-commit\n"),
            std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("nothing changed: git was set up for tables already\n"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(ReadFile(".git/hooks/pre-commit"), hook);
}

}  // namespace
