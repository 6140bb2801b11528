/*
 * Runs git and the tool in a test's scratch repository and hands back exit code and output. Git
 * and GitTool put their program before the arguments and go through Run, which adds the directory
 * and the environment from Variables. SetUp has to make home first, since those variables point
 * into it.
 */
#include "git_fixture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/support/scratch_directory.h"

// Keeps "-1 05 JUMP" but drops "--- a/mnemo.tbl", hunk headers and context lines.
std::vector<std::string> ChangedLines(const std::string& patch) {
  std::vector<std::string> lines;
  for (const std::string& line : LinesOf(patch))
    if (!line.empty() && (line[0] == '-' || line[0] == '+') && line.rfind("---", 0) != 0 && line.rfind("+++", 0) != 0)
      lines.push_back(line);
  return lines;
}

void GitTest::SetUp() {
  ToolTest::SetUp();
  home = MakeScratchDirectory("home");
  ASSERT_NE(home, "") << std::strerror(errno);
  // The skip returns from this SetUp alone, so a derived SetUp must test IsSkipped() before going
  // on.
  if (RunProgram({"git", "--version"}, {}).code != 0) GTEST_SKIP() << "git is not installed";
  ASSERT_EQ(Git({"-c", "init.defaultBranch=main", "init", "-q"}).code, 0);
  ASSERT_EQ(Git({"config", "user.name", "Table Test"}).code, 0);
  ASSERT_EQ(Git({"config", "user.email", "tables@example.invalid"}).code, 0);
}

void GitTest::TearDown() {
  RemoveScratchDirectory(home);
  ToolTest::TearDown();
}

std::vector<std::string> GitTest::Variables() const {
  std::string path;
  // PATH is searched from the left: a program in pathFirst hides the tool of the same name.
  for (const std::string& first : pathFirst) path += first + ':';
  if (toolOnPath) path += ToolPath().substr(0, ToolPath().find_last_of('/')) + ':';
  const char* inherited = std::getenv("PATH");
  path += inherited != nullptr ? inherited : "/usr/bin:/bin";
  // GIT_EDITOR=true lets rebase --continue and cherry-pick --continue keep the prepared message
  // without opening an editor; LC_ALL=C keeps messages untranslated.
  return {"PATH=" + path,
          "HOME=" + home,
          "XDG_CONFIG_HOME=" + home + "/xdg",
          "GIT_CONFIG_GLOBAL=" + home + "/.gitconfig",
          "GIT_CONFIG_NOSYSTEM=1",
          "GIT_EDITOR=true",
          "LC_ALL=C"};
}

RunResult GitTest::Run(const std::vector<std::string>& argv, const std::string& in) const {
  return RunProgram(argv, {.directory = directory, .input = in, .variables = Variables()});
}

RunResult GitTest::Git(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {"git"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv);
}

RunResult GitTest::GitTool(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv = {ToolPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv);
}

// A failed ASSERT leaves only this function; the caller runs on unless it checks
// HasFatalFailure().
void GitTest::Commit(const std::string& message) const {
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  const RunResult result = Git({"commit", "-q", "-m", message});
  ASSERT_EQ(result.code, 0) << result.out << result.err;
}

RunResult GitTest::GitSetup(const std::vector<std::string>& options) const {
  std::vector<std::string> arguments = {"git-setup"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return GitTool(arguments);
}
