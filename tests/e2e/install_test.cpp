// make install and make uninstall of this build into a scratch DESTDIR: exactly the two
// programs and the two manual pages with their modes, nothing rebuilt, the installed tool
// running the installed editor, and nothing left after the uninstall but empty standard
// directories.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "harness/sandbox.h"
#include "harness/vterm_terminal.h"
#include "support/make_run.h"
#include "support/table_image.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// make -C <source dir> with these arguments, with the build dir of this test run.
MakeRun Make(const std::vector<std::string>& arguments, const std::string& scratch) {
  std::vector<std::string> argv = {"make", "-C", MNEMO_SOURCE_DIR};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(std::string("BUILD=") + MNEMO_BUILD_DIR);
  return RunQuietly(argv, scratch + "/make.log");
}

// Every entry under root by its relative path: a directory as "dir", anything else as its
// permission bits in octal ("0755"), or "link" or "other" when it is no regular file.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = fs::relative(entry.path(), root).string();
    struct stat facts {};
    if (lstat(entry.path().c_str(), &facts) != 0) {
      tree[path] = "unreadable";
    } else if (S_ISDIR(facts.st_mode)) {
      tree[path] = "dir";
    } else if (S_ISREG(facts.st_mode)) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(facts.st_mode & 07777));
      tree[path] = mode;
    } else {
      tree[path] = S_ISLNK(facts.st_mode) ? "link" : "other";
    }
  }
  return tree;
}

struct Stamp {
  long long seconds;
  long long nanoseconds;
  bool operator==(const Stamp&) const = default;
};

// When a build output was last written; a relink would change it.
Stamp Modified(const std::string& path) {
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) return {-1, -1};
  return {facts.st_mtim.tv_sec, facts.st_mtim.tv_nsec};
}

void PrintTo(const Stamp& stamp, std::ostream* out) { *out << stamp.seconds << "." << stamp.nanoseconds; }

struct Layout {
  const char* name;
  std::vector<std::string> prefixArgument;  // empty: the Makefile's default PREFIX
  std::string prefix;                       // where that puts things, relative to DESTDIR
};

// The build is shared with the tests running alongside, so the layouts take turns: two
// builds at once in one build directory could step on each other.
const Layout Layouts[] = {
    {"PREFIX=/usr", {"PREFIX=/usr"}, "usr"},
    {"the default PREFIX", {}, "usr/local"},
};

class Install : public testing::Test {
 protected:
  void SetUp() override {
    scratch = FreshDirectory("mnemo-install-test");
    ASSERT_FALSE(scratch.empty());
  }
  void TearDown() override {
    if (!scratch.empty()) fs::remove_all(scratch);
  }

  std::string scratch;
};

// The menu of the editor the installed tool found, left with 0 and Enter.
void ExpectEditRunsTheEditor(const std::string& tool, const std::string& table, const std::string& temporary) {
  LaunchOptions options;
  options.program = tool;
  options.arguments = {"edit", table};
  options.environment = {"TMPDIR=" + temporary};
  VtermTerminal terminal(options);
  ASSERT_TRUE(terminal.Started());
  ASSERT_TRUE(terminal.WaitForRowText(1, "Enter Your selection:")) << terminal.ScreenText();
  ASSERT_TRUE(terminal.WaitForIdle()) << terminal.ScreenText();
  terminal.Send("0\r");
  const ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited) << terminal.ScreenText();
  EXPECT_EQ(status.code, 0) << terminal.ScreenText();
  EXPECT_TRUE(fs::is_empty(temporary)) << "the private directory of edit is left";
}

void InstallRunAndUninstall(const Layout& layout, const std::string& work) {
  const std::string build = MNEMO_BUILD_DIR;
  const std::string source = MNEMO_SOURCE_DIR;
  const std::string destination = work + "/root";
  fs::create_directories(work + "/tmp");
  std::vector<std::string> arguments = {"DESTDIR=" + destination};
  arguments.insert(arguments.end(), layout.prefixArgument.begin(), layout.prefixArgument.end());
  const auto run = [&](const char* target) {
    std::vector<std::string> line = {target};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return Make(line, work);
  };
  const std::string prefix = layout.prefix;
  const auto installed = [&](const std::string& path) { return destination + "/" + prefix + "/" + path; };

  const std::vector<std::string> outputs = {build + "/mnemo", build + "/mnemo-table"};
  std::vector<Stamp> before;
  for (const std::string& output : outputs) before.push_back(Modified(output));
  const MakeRun install = run("install");
  ASSERT_EQ(install.code, 0) << install.output;
  // An up-to-date build is installed as it is: nothing compiled, linked or configured.
  for (const char* step : {"Building", "Linking", "Configuring"})
    EXPECT_EQ(install.output.find(step), std::string::npos) << step << " in:\n" << install.output;
  for (std::size_t index = 0; index < outputs.size(); ++index)
    EXPECT_EQ(Modified(outputs[index]), before[index]) << outputs[index] << " was written again";

  std::map<std::string, std::string> expected;
  std::set<std::string> standard;  // the directories an uninstall leaves
  for (const std::string& part : {std::string("usr"), std::string("usr/local")}) {
    if (prefix.starts_with(part)) {
      expected[part] = "dir";
      standard.insert(part);
    }
  }
  for (const char* below : {"bin", "libexec", "share", "share/man", "share/man/man1"}) {
    expected[prefix + "/" + below] = "dir";
    standard.insert(prefix + "/" + below);
  }
  expected[prefix + "/libexec/mnemo"] = "dir";
  expected[prefix + "/bin/mnemo-table"] = "0755";
  expected[prefix + "/libexec/mnemo/mnemo"] = "0755";
  expected[prefix + "/share/man/man1/mnemo.1"] = "0644";
  expected[prefix + "/share/man/man1/mnemo-table.1"] = "0644";
  EXPECT_EQ(Tree(destination), expected);
  const std::pair<std::string, std::string> copies[] = {
      {installed("bin/mnemo-table"), build + "/mnemo-table"},
      {installed("libexec/mnemo/mnemo"), build + "/mnemo"},
      {installed("share/man/man1/mnemo.1"), source + "/doc/mnemo.1"},
      {installed("share/man/man1/mnemo-table.1"), source + "/doc/mnemo-table.1"},
  };
  for (const auto& [copy, original] : copies) {
    bool found = false;
    const std::string bytes = ReadFileBytes(copy, &found);
    EXPECT_TRUE(found && bytes == ReadFileBytes(original)) << copy << " is not a copy of " << original;
  }

  const std::string table = work + "/mnemo.tbl";
  ASSERT_TRUE(WriteFileBytes(table, FixtureTable()));
  ExpectEditRunsTheEditor(installed("bin/mnemo-table"), table, work + "/tmp");
  EXPECT_EQ(ReadFileBytes(table), FixtureTable());

  // Left is anything but the standard directories, empty: any file, link, or other
  // directory, the editor's own among them.
  const MakeRun uninstall = run("uninstall");
  ASSERT_EQ(uninstall.code, 0) << uninstall.output;
  std::map<std::string, std::string> left;
  for (const auto& [path, kind] : Tree(destination))
    if (kind != "dir" || !standard.contains(path)) left[path] = kind;
  EXPECT_EQ(left, (std::map<std::string, std::string>{}));

  // Once more with nothing there: no failure, and no error make had to ignore.
  const MakeRun again = run("uninstall");
  EXPECT_EQ(again.code, 0) << again.output;
  EXPECT_EQ(again.output.find("Error"), std::string::npos) << again.output;
}

TEST_F(Install, PutsTheFilesWhereTheToolFindsThemAndTakesThemAway) {
  for (const Layout& layout : Layouts) {
    SCOPED_TRACE(layout.name);
    const std::string work = scratch + "/" + (layout.prefixArgument.empty() ? "default" : "usr");
    InstallRunAndUninstall(layout, work);
  }
}

}  // namespace
}  // namespace e2e
