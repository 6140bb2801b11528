// Saving through the real file system: a linked table stays a link, the file keeps its
// permissions, a save that cannot complete keeps the session's tables in a rescue file,
// and a table changed by something else meanwhile is kept before it is written over.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_restored.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// The rows from the save question down, as one text without the blanks at its end.
std::string TextFromTheQuestion(VtermTerminal& terminal) {
  int row = terminal.Rows();
  while (row > 1 && !terminal.RowText(row).starts_with("Update changes? (Y/N)")) --row;
  std::string text;
  for (; row <= terminal.Rows(); ++row) text += terminal.RowText(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Lines as the program writes them: each from the start of a row, wrapping at 80 columns.
std::string LaidOut(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string((80 - line.size() % 80) % 80, ' ');
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Save, ALinkedTableStaysALink) {
  MnemoSession session(FixtureTable(), false);
  ASSERT_TRUE(session.SandboxReady());
  fs::create_directory(session.Box().PathOf("tables"));
  ASSERT_TRUE(session.Box().WriteFile("tables/real.tbl", FixtureTable()));
  fs::create_symlink("tables/real.tbl", session.TablePath());
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  ASSERT_TRUE(session.ClearAndAskToSave());
  session.Key("Y");
  EXPECT_EQ(session.Terminal().WaitForExit().code, 0);
  EXPECT_TRUE(fs::is_symlink(session.TablePath()));
  EXPECT_EQ(session.Box().ReadFile("tables/real.tbl"), FixtureTableWithStdCleared());
  EXPECT_EQ(NamesIn(session.Box().PathOf("tables")), std::set<std::string>{"real.tbl"});
  EXPECT_EQ(NamesIn(session.Box().Directory()), (std::set<std::string>{"mnemo", "mnemo.tbl", "tables"}));
}

TEST(Save, TheFileKeepsItsPermissions) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  ASSERT_EQ(chmod(session.TablePath().c_str(), 0640), 0);
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(session.ClearAndAskToSave());
  session.Key("y");
  EXPECT_EQ(session.Terminal().WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), FixtureTableWithStdCleared());
  struct stat status {};
  ASSERT_EQ(stat(session.TablePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// The table's name taken by a directory after loading: nothing is written into it, and
// the session's tables go to a rescue file beside it.
TEST(Save, AFailedSaveKeepsTheTablesInARescueFile) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.ClearAndAskToSave());
  fs::remove(session.TablePath());
  fs::create_directory(session.TablePath());
  ASSERT_TRUE(session.Box().WriteFile("mnemo.tbl/keep", "kept"));
  session.Key("Y");
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  const std::string path = session.TablePath();
  EXPECT_EQ(TextFromTheQuestion(terminal),
            LaidOut({"Update changes? (Y/N)Error writing file " + path,
                     "The table's name no longer holds the table that was read.",
                     "Your changes are in " + path + ".rescue"}))
      << terminal.ScreenText();
  EXPECT_TRUE(fs::is_directory(session.TablePath()));
  EXPECT_EQ(session.Box().ReadFile("mnemo.tbl/keep"), "kept");
  EXPECT_EQ(session.Box().ReadFile("mnemo.tbl.rescue"), FixtureTableWithStdCleared());
  EXPECT_EQ(NamesIn(session.Box().Directory()), (std::set<std::string>{"mnemo", "mnemo.tbl", "mnemo.tbl.rescue"}));
  ExpectTerminalRestored(terminal);
}

// A checkout, or another copy's save, replaced the table while this one ran.
TEST(Save, ATableChangedMeanwhileIsKeptBeforeTheSave) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.ClearAndAskToSave());
  std::string outside = FixtureTable();
  SetEntry(outside, 1, 7, "OTHER", 0x11);
  ASSERT_TRUE(session.Box().WriteFile("mnemo.tbl", outside));
  session.Key("Y");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  const std::string path = session.TablePath();
  EXPECT_EQ(TextFromTheQuestion(terminal),
            LaidOut({"Update changes? (Y/N)", "The table was changed since it was read; that version is kept in " + path + "~"}))
      << terminal.ScreenText();
  EXPECT_EQ(session.TableOnDisk(), FixtureTableWithStdCleared());
  EXPECT_EQ(session.Box().ReadFile("mnemo.tbl~"), outside);
  EXPECT_EQ(NamesIn(session.Box().Directory()), (std::set<std::string>{"mnemo", "mnemo.tbl", "mnemo.tbl~"}));
}

// Under a file size limit the write fails with an error instead of a signal; a rescue file
// cannot be written either, and nothing is left behind.
TEST(Save, AFileSizeLimitGivesTheErrorMessage) {
  MnemoSession session(FixtureTable());
  LaunchOptions options;
  options.fileSizeLimit = 4096;
  ASSERT_TRUE(session.Start(true, options));
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.ClearAndAskToSave());
  session.Key("Y");
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(TextFromTheQuestion(terminal), LaidOut({"Update changes? (Y/N)Error writing file " + session.TablePath(),
                                                     "Your changes could not be written to a rescue file either."}))
      << terminal.ScreenText();
  EXPECT_EQ(session.TableOnDisk(), FixtureTable());
  EXPECT_EQ(NamesIn(session.Box().Directory()), (std::set<std::string>{"mnemo", "mnemo.tbl"}));
  ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace e2e
