// git-setup: the attribute line and the drivers made once, in the repository or for the
// user, naming the tool as git can find it; the pre-commit hook installed only where none is, or
// where it is one git-setup made.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "git_fixture.h"

namespace {

constexpr const char* Keys[] = {"diff.mnemo.textconv", "diff.mnemo.cachetextconv", "merge.mnemo.name",
                                "merge.mnemo.driver"};

class GitSetupTest : public GitTest {
 protected:
  std::vector<std::string> Config(const std::string& scope) const {
    std::vector<std::string> values;
    for (const char* key : Keys) values.push_back(Git({"config", scope, "--get-all", key}).out);
    return values;
  }
  static std::vector<std::string> Expected(const std::string& tool) {
    return {tool + " textconv\n", "true\n", "mnemo tables, entry by entry\n", tool + " merge %O %A %B %L %P\n"};
  }
  std::string ReadAny(const std::string& path) const {
    return ReadFile(std::filesystem::relative(path, directory).string());
  }
};

// Run by its path and not on PATH, the tool is named by its absolute path; what was in
// .gitattributes stays, a last line without its line end gets one.
TEST_F(GitSetupTest, TwiceInRepositoryMakesEachThingOnce) {
  toolOnPath = false;
  WriteFile(".gitattributes", "*.txt text");
  const RunResult first = GitSetup();
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  const std::string attributes = directory + "/.gitattributes";
  const std::string expected = "added to " + attributes + ": mnemo.tbl diff=mnemo merge=mnemo\n" +  //
                               "set: diff.mnemo.textconv = " + ToolPath() + " textconv\n" +         //
                               "set: diff.mnemo.cachetextconv = true\n" +                           //
                               "set: merge.mnemo.name = mnemo tables, entry by entry\n" +           //
                               "set: merge.mnemo.driver = " + ToolPath() + " merge %O %A %B %L %P\n";
  EXPECT_EQ(first.out, expected);
  EXPECT_EQ(ReadFile(".gitattributes"), "*.txt text\nmnemo.tbl diff=mnemo merge=mnemo\n");
  EXPECT_EQ(Config("--local"), Expected(ToolPath()));

  const RunResult second = GitSetup();
  EXPECT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out.find("added"), std::string::npos) << second.out;
  EXPECT_EQ(second.out.find("\nset: "), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("already in " + attributes), std::string::npos) << second.out;
  EXPECT_TRUE(second.out.ends_with("nothing changed: git was set up for tables already\n")) << second.out;
  EXPECT_EQ(ReadFile(".gitattributes"), "*.txt text\nmnemo.tbl diff=mnemo merge=mnemo\n");
  EXPECT_EQ(Config("--local"), Expected(ToolPath()));
  // The user's configuration is not touched.
  EXPECT_FALSE(std::filesystem::exists(home + "/.gitconfig"));
  EXPECT_FALSE(std::filesystem::exists(home + "/xdg"));
  // git takes the attribute for the table.
  EXPECT_EQ(Git({"check-attr", "diff", "merge", "--", "mnemo.tbl"}).out,
            "mnemo.tbl: diff: mnemo\nmnemo.tbl: merge: mnemo\n");
}

// Where PATH finds this very program, its name is enough; the README's old recipe is
// replaced and said to be.
TEST_F(GitSetupTest, OnPathTheNameReplacesTheOldRecipe) {
  ASSERT_EQ(Git({"config", "diff.mnemo.textconv", "mnemo-table dump"}).code, 0);
  WriteFile(".gitattributes", "mnemo.tbl diff=mnemo merge=mnemo\n");
  const RunResult result = GitSetup();
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_NE(result.out.find("changed (was mnemo-table dump): diff.mnemo.textconv = mnemo-table textconv\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(ReadFile(".gitattributes"), "mnemo.tbl diff=mnemo merge=mnemo\n");
  EXPECT_EQ(Config("--local"), Expected("mnemo-table"));
}

// The work tree may be someone else's: a .gitattributes that is a link is never followed
// (git reads none either); a file's permission bits stay, less execute bits.
TEST_F(GitSetupTest, RepositoryAttributesAreTheNameItself) {
  WriteFile("elsewhere", "kept\n");
  ASSERT_EQ(symlink(PathOf("elsewhere").c_str(), PathOf(".gitattributes").c_str()), 0);
  const RunResult linked = GitSetup();
  EXPECT_EQ(linked.code, 1);
  EXPECT_EQ(linked.err,
            "mnemo-table: cannot read " + directory +
                "/.gitattributes: Too many levels of symbolic links (a symbolic link, which git ignores)\n");
  EXPECT_EQ(ReadFile("elsewhere"), "kept\n");
  EXPECT_EQ(Config("--local"), std::vector<std::string>(4, ""));

  ASSERT_EQ(unlink(PathOf(".gitattributes").c_str()), 0);
  WriteFile(".gitattributes", "*.c diff=cpp\n");
  ASSERT_EQ(chmod(PathOf(".gitattributes").c_str(), 0750), 0);
  EXPECT_EQ(GitSetup().code, 0);
  EXPECT_EQ(ReadFile(".gitattributes"), "*.c diff=cpp\nmnemo.tbl diff=mnemo merge=mnemo\n");
  struct stat facts;
  ASSERT_EQ(lstat(PathOf(".gitattributes").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 07777, 0750u);  // kept, as every save keeps what the file is
}

// Run by a relative path, the tool is named by its real path, which holds from anywhere.
TEST_F(GitSetupTest, RelativePathBecomesAbsolute) {
  toolOnPath = false;
  const std::string relative = std::filesystem::relative(ToolPath(), directory).string();
  ASSERT_EQ(Run({relative, "git-setup"}).code, 0);
  const std::string real = std::filesystem::canonical(ToolPath()).string();
  EXPECT_EQ(Config("--local"), Expected(real));
  WriteFile("mnemo.tbl", DefaultImage());
  Commit("table");
  WriteFile("mnemo.tbl", WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78));
  EXPECT_EQ(ChangedLines(Git({"diff"}).out), (std::vector<std::string>{"-1 05 ***_05", "+1 05 JMP     rel+,rel-"}));
}

TEST_F(GitSetupTest, OutsideRepositoryIsRefused) {
  std::filesystem::remove_all(directory + "/.git");
  const RunResult result = GitSetup();
  EXPECT_EQ(result.code, 1);
  EXPECT_NE(
      result.err.find("git-setup: git finds no work tree here (git-setup --global sets up all your repositories)"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(Names(), std::set<std::string>{});
}

// --global: the user's attributes file as git finds it ($XDG_CONFIG_HOME/git/attributes,
// or core.attributesFile) and the global configuration; the repository is not touched.
TEST_F(GitSetupTest, GlobalGoesToTheScratchHome) {
  for (int run = 0; run < 2; ++run) {
    const RunResult result = GitSetup({"--global"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out.find("nothing changed") != std::string::npos, run == 1) << result.out;
  }
  EXPECT_EQ(ReadAny(home + "/xdg/git/attributes"), "mnemo.tbl diff=mnemo merge=mnemo\n");
  EXPECT_EQ(Config("--global"), Expected("mnemo-table"));
  EXPECT_EQ(Config("--local"), std::vector<std::string>(4, ""));
  EXPECT_FALSE(std::filesystem::exists(directory + "/.gitattributes"));
  EXPECT_EQ(Git({"check-attr", "merge", "--", "sub/mnemo.tbl"}).out, "sub/mnemo.tbl: merge: mnemo\n");

  ASSERT_EQ(Git({"config", "--global", "core.attributesFile", "~/attributes"}).code, 0);
  const RunResult moved = GitSetup({"--global"});
  EXPECT_EQ(moved.code, 0) << moved.err;
  EXPECT_NE(moved.out.find("added to " + home + "/attributes: "), std::string::npos) << moved.out;
  EXPECT_EQ(ReadAny(home + "/attributes"), "mnemo.tbl diff=mnemo merge=mnemo\n");
}

TEST_F(GitSetupTest, PreCommitHookChecksTheStagedTables) {
  const RunResult setup = GitSetup({"--pre-commit"});
  ASSERT_EQ(setup.code, 0) << setup.err;
  EXPECT_NE(setup.out.find("installed the pre-commit hook .git/hooks/pre-commit: staged tables must pass " + ToolPath() +
                           " check\n"),
            std::string::npos)
      << setup.out;
  struct stat facts;
  ASSERT_EQ(stat(PathOf(".git/hooks/pre-commit").c_str(), &facts), 0);
  EXPECT_TRUE(facts.st_mode & S_IXUSR);

  // The staged version is checked, not the file as it is now.
  WriteFile("mnemo.tbl", DefaultImage());
  WriteFile("notes.txt", "no table\n");
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  WriteFile("mnemo.tbl", "cut");
  const RunResult good = Git({"commit", "-q", "-m", "a table"});
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_EQ(good.err, "");

  WriteFile("mnemo.tbl", PatternImage(1, 100));
  ASSERT_EQ(Git({"add", "mnemo.tbl"}).code, 0);
  const RunResult bad = Git({"commit", "-q", "-m", "a cut table"});
  EXPECT_NE(bad.code, 0);
  EXPECT_EQ(bad.err, "mnemo.tbl: not a table (100 bytes; a table has 4608)\n");
  EXPECT_EQ(Git({"log", "--format=%s"}).out, "a table\n");

  // An existing hook is never replaced.
  WriteFile(".git/hooks/pre-commit", "#!/bin/sh\nexit 0\n");
  const RunResult again = GitSetup({"--pre-commit"});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.out.find("left alone: the pre-commit hook .git/hooks/pre-commit is already there; to check tables, "
                           "add:\n    " +
                           ToolPath() + " check --staged\n"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(ReadFile(".git/hooks/pre-commit"), "#!/bin/sh\nexit 0\n");
}

}  // namespace
