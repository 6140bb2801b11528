// Shell completion as each shell runs it: bash through bash-completion, which finds the
// script along XDG_DATA_DIRS as it finds an installed one; zsh in an interactive shell
// that loads _mnemo-table along its fpath; fish from its vendor directory. Each completes
// the commands, a command's options, --format's values and files, the tables first.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "git_fixture.h"

namespace {

const std::string Source = MNEMO_SOURCE_DIR;

struct Shell {
  const char* name;
  const char* program;  // skipped with a reason where it is not installed
  // The command that prints what the shell offers at the end of line, one a line.
  std::vector<std::string> (*complete)(const std::string& line);
};

std::vector<std::string> CompleteInBash(const std::string& line) {
  return {"bash", Source + "/tests/tool/complete_in_bash.sh", line};
}

std::vector<std::string> CompleteInZsh(const std::string& line) {
  return {"zsh", "-f", Source + "/tests/tool/complete_in_zsh.zsh", Source + "/tool/completion", line};
}

// fish's own start-up sets the vendor directories up from XDG_DATA_DIRS.
std::vector<std::string> CompleteInFish(const std::string& line) {
  return {"fish", "-c", "complete -C \"$argv[1]\"", line};
}

void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

const Shell Shells[] = {
    {"bash", "bash", CompleteInBash},
    {"zsh", "zsh", CompleteInZsh},
    {"fish", "fish", CompleteInFish},
};

// Where the shells look for the completion: bash-completion and fish along XDG_DATA_DIRS
// (share), zsh along its fpath (the source's own folder).
void LayOutShare(const std::string& share) {
  namespace fs = std::filesystem;
  fs::create_directories(share + "/bash-completion/completions");
  fs::create_directories(share + "/fish/vendor_completions.d");
  fs::create_symlink(Source + "/tool/completion/mnemo-table.bash", share + "/bash-completion/completions/mnemo-table");
  fs::create_symlink(Source + "/tool/completion/mnemo-table.fish", share + "/fish/vendor_completions.d/mnemo-table.fish");
}

// The command, under a time bound: a shell that waits for what never comes is stopped.
std::vector<std::string> Bounded(const Shell& shell, const std::string& line) {
  std::vector<std::string> command = {"timeout", "60"};
  for (const std::string& word : shell.complete(line)) command.push_back(word);
  return command;
}

// The words offered, one a line: a directory without the slash some shells add, an
// option's value without the "--format=" before it that fish repeats.
std::vector<std::string> WordsOffered(const RunResult& result) {
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  std::vector<std::string> words = LinesOf(result.out);
  for (std::string& word : words) {
    if (word.ends_with('/')) word.pop_back();
    if (word.starts_with("--") && word.find('=') != std::string::npos) word.erase(0, word.find('=') + 1);
  }
  return words;
}

bool Installed(const char* program) {
  return RunProgram({"sh", "-c", std::string("command -v ") + program}, {}).code == 0;
}

struct CompletionCase {
  const char* line;
  std::vector<std::string> words;  // in the order offered; a directory without its slash
};

void PrintTo(const CompletionCase& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class CompletionTest : public ToolTest, public ::testing::WithParamInterface<std::tuple<Shell, CompletionCase>> {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    const Shell& shell = std::get<0>(GetParam());
    if (!Installed(shell.program)) GTEST_SKIP() << shell.name << " is not installed: its completion is not tried";
    if (std::string(shell.name) == "bash" && access("/usr/share/bash-completion/bash_completion", R_OK) != 0)
      FAIL() << "bash-completion is not installed: make test installs it";
    LayOutShare(PathOf("share"));
    // The files: tables by name or by size, and what is no table.
    namespace fs = std::filesystem;
    fs::create_directories(PathOf("work/sub"));
    WriteFile("work/b.tbl", "short, but named as a table");
    WriteFile("work/plain", DefaultImage());
    WriteFile("work/a.txt", "text");
    WriteFile("work/long.bin", DefaultImage() + "x");
    WriteFile("work/sub/in.tbl", DefaultImage());
  }

  std::vector<std::string> Offered(const std::string& line) {
    const std::string tools = std::filesystem::path(ToolPath()).parent_path().string();
    RunOptions options;
    options.directory = PathOf("work");
    options.variables = {"PATH=" + tools + ":" + getenv("PATH"), "XDG_DATA_DIRS=" + PathOf("share"),
                         "BASH_COMPLETION_USER_DIR=" + PathOf("none"), "XDG_CONFIG_HOME=" + PathOf("config"),
                         "XDG_DATA_HOME=" + PathOf("data"), "HOME=" + PathOf("home")};
    return WordsOffered(RunProgram(Bounded(std::get<0>(GetParam()), line), options));
  }
};

// Stands for every command, in the table's order, as help --commands lists them.
const std::vector<std::string> Commands = {"<the commands>"};

TEST_P(CompletionTest, OffersTheseWordsInThisOrder) {
  std::vector<std::string> expected = std::get<1>(GetParam()).words;
  if (expected == Commands) {
    expected = LinesOf(RunProgram({ToolPath(), "help", "--commands"}, {}).out);
    ASSERT_GT(std::count(expected.begin(), expected.end(), "resolve"), 0) << "no commands from the tool";
  }
  EXPECT_EQ(Offered(std::get<1>(GetParam()).line), expected);
}

const std::vector<std::string> Files = {"b.tbl", "plain", "a.txt", "long.bin", "sub"};

INSTANTIATE_TEST_SUITE_P(
    Lines, CompletionTest,
    ::testing::Combine(
        ::testing::ValuesIn(Shells),
        ::testing::Values(CompletionCase{"mnemo-table ", Commands},
                          CompletionCase{"mnemo-table ex", {"export"}},
                          CompletionCase{"mnemo-table --v", {"--version"}},
                          CompletionCase{"mnemo-table help ", Commands},
                          CompletionCase{"mnemo-table help re", {"resolve"}},
                          CompletionCase{"mnemo-table export b.tbl --format ", {"json", "csv", "c"}},
                          CompletionCase{"mnemo-table export b.tbl --format c", {"csv", "c"}},
                          CompletionCase{"mnemo-table export b.tbl --format=", {"json", "csv", "c"}},
                          CompletionCase{"mnemo-table export b.tbl --format=j", {"json"}},
                          CompletionCase{"mnemo-table map b.tbl --diff=", Files},
                          CompletionCase{"mnemo-table export b.tbl --", {"--format", "--help"}},
                          CompletionCase{"mnemo-table map b.tbl -", {"--diff", "-o", "--help"}},
                          CompletionCase{"mnemo-table resolve b.tbl --", {"--ours", "--theirs", "--base", "--help"}},
                          CompletionCase{"mnemo-table git-setup ", {"--global", "--pre-commit"}},
                          CompletionCase{"mnemo-table dump ", Files},
                          CompletionCase{"mnemo-table diff b.tbl ", Files},
                          CompletionCase{"mnemo-table export --format json ", Files},
                          CompletionCase{"mnemo-table map b.tbl --diff ", Files},
                          CompletionCase{"mnemo-table export b.tbl -o ", Files},
                          CompletionCase{"mnemo-table resolve ", Files},
                          CompletionCase{"mnemo-table dump l", {"long.bin"}},
                          CompletionCase{"mnemo-table dump sub/", {"sub/in.tbl"}})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::to_string(info.index); });

// After resolve FILE, the entries conflicts --open lists: those still open, in a merge
// stopped at two conflicting entries, one of them settled.
class ResolveCompletionTest : public GitTest, public ::testing::WithParamInterface<Shell> {};

TEST_P(ResolveCompletionTest, OffersTheEntriesStillOpen) {
  if (!Installed(GetParam().program)) GTEST_SKIP() << GetParam().name << " is not installed: its completion is not tried";
  LayOutShare(home + "/share");
  ASSERT_EQ(GitSetup().code, 0);
  WriteFile("mnemo.tbl", DefaultImage());
  Commit("default table");
  ASSERT_EQ(Git({"checkout", "-q", "-b", "other"}).code, 0);
  WriteFile("mnemo.tbl", WithEntry(WithEntry(DefaultImage(), 1, 0x05, "JP", 0), 2, 0x10, "LDX", 0x10));
  Commit("theirs");
  ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
  WriteFile("mnemo.tbl", WithEntry(WithEntry(DefaultImage(), 1, 0x05, "JUMP", 0x10), 2, 0x10, "LDY", 0x30));
  Commit("ours");
  ASSERT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  const auto offered = [&](const std::string& line) {
    std::vector<std::string> argv = {"env", "XDG_DATA_DIRS=" + home + "/share", "BASH_COMPLETION_USER_DIR=" + home + "/none"};
    for (const std::string& word : Bounded(GetParam(), line)) argv.push_back(word);
    return WordsOffered(Run(argv));
  };
  EXPECT_EQ(offered("mnemo-table resolve mnemo.tbl "), (std::vector<std::string>{"1:05", "2:10"}));
  EXPECT_EQ(offered("mnemo-table resolve mnemo.tbl --theirs 2:"), std::vector<std::string>{"2:10"});
  ASSERT_EQ(GitTool({"resolve", "mnemo.tbl", "--theirs", "1:05"}).code, 0);
  EXPECT_EQ(offered("mnemo-table resolve mnemo.tbl --ours "), std::vector<std::string>{"2:10"});
  EXPECT_EQ(offered("mnemo-table resolve mnemo.tbl 1:"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Shells, ResolveCompletionTest, ::testing::ValuesIn(Shells),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
