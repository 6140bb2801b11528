// mnemo-table edit: the real editor on a table anywhere, run in a pseudo-terminal through
// the tool, which leaves no private directory behind however the editor ends.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>
#include <memory>

#include "harness/keys.h"
#include "harness/sandbox.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_sequences.h"
#include "support/terminal_restored.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace keys;

// A directory of the test's own that the tool's private directory must come and go in.
class EditTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mnemo-edit-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = fs::canonical(pattern).string();
    fs::create_directories(root + "/tables");
    fs::create_directories(root + "/tmp");
  }
  void TearDown() override { fs::remove_all(root); }

  std::unique_ptr<VtermTerminal> Edit(const std::string& file) {
    LaunchOptions options;
    options.program = MNEMO_TABLE_BINARY;
    options.arguments = {"edit", file};
    options.directory = root;
    options.environment = {"TMPDIR=" + root + "/tmp"};
    return std::make_unique<VtermTerminal>(options);
  }

  bool TemporaryDirectoryEmpty() const { return fs::is_empty(root + "/tmp"); }

  std::string root;
};

bool MenuShown(VtermTerminal& terminal) {
  return terminal.WaitForRowText(1, "Enter Your selection:") && terminal.Settle(QuietMs);
}

void Press(VtermTerminal& terminal, std::string_view keys) {
  terminal.Send(keys);
  terminal.Settle(QuietMs);
}

void PressEscape(VtermTerminal& terminal) {
  terminal.Send(Escape);
  terminal.Pump(EscapeSilenceMs);
  terminal.Settle(QuietMs);
}

// Renames entry 0 of the Std table to ABS, keeping its kinds, and leaves the menu.
bool RenameAndAskToSave(VtermTerminal& terminal) {
  if (!MenuShown(terminal)) return false;
  Press(terminal, "3\r");
  if (!terminal.WaitForRowText(1, "Std proc/func names")) return false;
  Press(terminal, Enter);
  Press(terminal, CtrlHome);
  Press(terminal, "ABS\r");
  if (!terminal.WaitForText("First parm: ")) return false;
  PressEscape(terminal);
  PressEscape(terminal);
  if (!MenuShown(terminal)) return false;
  Press(terminal, "0\r");
  return terminal.WaitForRowText(25, "Update changes? (Y/N)");
}

std::string Renamed() {
  std::string table = FixtureTable();
  SetEntry(table, 3, 0, "ABS", EntryOperands(table, 3, 0));
  return table;
}

struct Answer {
  const char* name;
  bool throughLink;  // FILE is a symbolic link to the table
  char key;
  bool saves;
};

void PrintTo(const Answer& value, std::ostream* out) { *out << value.name; }

class EditAnswer : public EditTest, public testing::WithParamInterface<Answer> {};

TEST_P(EditAnswer, SavesTheFileWhereverItIs) {
  const Answer& answer = GetParam();
  const std::string table = root + "/tables/real.tbl";
  ASSERT_TRUE(WriteFileBytes(table, FixtureTable()));
  std::string file = "tables/real.tbl";
  if (answer.throughLink) {
    fs::create_symlink("tables/real.tbl", root + "/mine.tbl");
    file = "mine.tbl";
  }
  auto terminal = Edit(file);
  ASSERT_TRUE(terminal->Started());
  ASSERT_TRUE(RenameAndAskToSave(*terminal)) << terminal->ScreenText();
  // The title names the user's file, not the private directory's link.
  EXPECT_EQ(terminal->Title(), WindowTitle(table));
  terminal->Send(std::string(1, answer.key));
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(ReadFileBytes(table), answer.saves ? Renamed() : FixtureTable());
  if (answer.throughLink) {
    EXPECT_TRUE(fs::is_symlink(root + "/mine.tbl"));
  }
  EXPECT_EQ(fs::directory_iterator(root + "/tables")->path().filename(), "real.tbl");
  EXPECT_TRUE(TemporaryDirectoryEmpty());
  ExpectTerminalRestored(*terminal);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditAnswer,
                         testing::Values(Answer{"Yes", false, 'Y', true}, Answer{"YesThroughALink", true, 'y', true},
                                         Answer{"No", false, 'N', false}),
                         [](const testing::TestParamInfo<Answer>& info) { return info.param.name; });

TEST_F(EditTest, CtrlCEndsWith255AndLeavesNothing) {
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl");
  ASSERT_TRUE(MenuShown(*terminal));
  Press(*terminal, "1\r");
  Press(*terminal, "c");
  terminal->Send(CtrlC);
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 255);
  EXPECT_EQ(ReadFileBytes(root + "/tables/real.tbl"), FixtureTable());
  EXPECT_TRUE(TemporaryDirectoryEmpty());
  ExpectTerminalRestored(*terminal);
}

// A termination sent to the tool reaches the editor, which restores the terminal; the tool
// cleans up and ends by the same signal.
TEST_F(EditTest, SignalToTheToolEndsBothAndLeavesNothing) {
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl");
  ASSERT_TRUE(MenuShown(*terminal));
  ASSERT_FALSE(TemporaryDirectoryEmpty());
  kill(terminal->ProgramId(), SIGTERM);
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_TRUE(status.signaled);
  EXPECT_EQ(status.signal, SIGTERM);
  EXPECT_TRUE(TemporaryDirectoryEmpty());
  ExpectTerminalRestored(*terminal);
}

// What a shell command prints, run in directory with the tool's directory first on PATH and
// no git configuration but the repository's.
std::string Output(const std::string& directory, const std::string& command) {
  const std::string tools = fs::path(MNEMO_TABLE_BINARY).parent_path().string();
  const std::string line = "cd '" + directory + "' && export PATH='" + tools + "':\"$PATH\" " +
                           "GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 LC_ALL=C && (" + command + ") 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return "<cannot run>";
  std::string output;
  char buffer[512];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  return pclose(pipe) == 0 ? output : output + "<failed>";
}

// The README's git lines in a repository: a rename saved by the editor is two lines of diff.
TEST_F(EditTest, ARenameSavedByTheEditorIsTwoLinesOfGitDiff) {
  const std::string repository = root + "/tables";
  if (Output(repository, "git --version").find("git version") == std::string::npos) GTEST_SKIP() << "no git here";
  ASSERT_TRUE(WriteFileBytes(repository + "/mnemo.tbl", FixtureTable()));
  ASSERT_TRUE(WriteFileBytes(repository + "/.gitattributes", "mnemo.tbl diff=mnemo merge=mnemo\n"));
  const std::string setUp =
      "git -c init.defaultBranch=main init -q && git config user.name T && git config user.email t@example.invalid && "
      "git config diff.mnemo.textconv 'mnemo-table dump' && "
      "git config merge.mnemo.driver 'mnemo-table merge %O %A %B' && git add -A && git commit -q -m table";
  ASSERT_EQ(Output(repository, setUp), "");
  auto terminal = Edit("tables/mnemo.tbl");
  ASSERT_TRUE(RenameAndAskToSave(*terminal)) << terminal->ScreenText();
  terminal->Send("Y");
  ASSERT_EQ(terminal->WaitForExit().code, 0);
  std::vector<std::string> changes;
  std::string changed;
  for (std::istringstream lines(Output(repository, "git diff")); std::getline(lines, changed);) {
    if ((changed[0] == '-' || changed[0] == '+') && !changed.starts_with("---") && !changed.starts_with("+++"))
      changes.push_back(changed);
  }
  const std::string oldLine = Output(repository, "git cat-file blob HEAD:mnemo.tbl | mnemo-table dump - | grep '^3 00 '");
  const std::string newLine = Output(repository, "mnemo-table dump mnemo.tbl | grep '^3 00 '");
  EXPECT_EQ(changes, (std::vector<std::string>{"-" + oldLine.substr(0, oldLine.size() - 1),
                                               "+" + newLine.substr(0, newLine.size() - 1)}));
  EXPECT_TRUE(newLine.starts_with("3 00 ABS")) << newLine;
}

// FILE made a link loop before Y: the save fails, its messages name FILE (not the private
// directory's link), and the rescue file stands beside FILE, not in a directory that is gone.
TEST_F(EditTest, AFailedSaveNamesTheUsersFileAndRescuesBesideIt) {
  const std::string table = root + "/tables/real.tbl";
  ASSERT_TRUE(WriteFileBytes(table, FixtureTable()));
  auto terminal = Edit("tables/real.tbl");
  ASSERT_TRUE(RenameAndAskToSave(*terminal)) << terminal->ScreenText();
  fs::remove(table);
  fs::create_symlink("real.tbl", table);
  terminal->Send("Y");
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  // The rows as one text, so that a message wrapped at the edge is found whole.
  std::string rows;
  for (int row = 1; row <= terminal->Rows(); ++row) rows += terminal->RowText(row);
  for (const std::string& line : {"Update changes? (Y/N)Error writing file " + table,
                                  std::string("The table's name no longer holds the table that was read."),
                                  "Your changes are in " + table + ".rescue"})
    EXPECT_NE(rows.find(line), std::string::npos) << line << "\n" << terminal->ScreenText();
  EXPECT_EQ(ReadFileBytes(table + ".rescue"), Renamed());
  EXPECT_TRUE(fs::is_symlink(table));
  EXPECT_TRUE(TemporaryDirectoryEmpty());
  ExpectTerminalRestored(*terminal);
}

TEST_F(EditTest, AMissingFileSuggestsNew) {
  auto terminal = Edit("tables/none.tbl");
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_EQ(status.code, 1);
  EXPECT_NE(terminal->RawOutput().find("mnemo-table: cannot edit tables/none.tbl: No such file or directory "
                                       "(mnemo-table new tables/none.tbl makes one)\r\n"),
            std::string::npos)
      << terminal->ScreenText();
  EXPECT_TRUE(TemporaryDirectoryEmpty());
}

}  // namespace
}  // namespace e2e
