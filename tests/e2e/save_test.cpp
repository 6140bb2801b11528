// Saving through the real file system: a linked table stays a link, the file keeps its
// permissions, and a save that cannot complete leaves no half-written file behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/mnemo_session.h"
#include "support/table_image.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Opens the Std table, clears entry 0 and leaves the menu; true once the question stands.
bool ClearAndAskToSave(MnemoSession& session) {
  if (!session.OpenTable(3)) return false;
  session.Key("c");
  if (!session.BackToMenu()) return false;
  session.Choose("0");
  return session.Terminal().WaitForRowText(25, "Update changes? (Y/N)");
}

std::string ClearedTable() {
  std::string table = FixtureTable();
  SetEntry(table, 3, 0, "Std_00", 0);
  return table;
}

TEST(Save, ALinkedTableStaysALink) {
  MnemoSession session(FixtureTable(), false);
  ASSERT_TRUE(session.SandboxReady());
  fs::create_directory(session.Box().PathOf("tables"));
  ASSERT_TRUE(session.Box().WriteFile("tables/real.tbl", FixtureTable()));
  fs::create_symlink("tables/real.tbl", session.TablePath());
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  ASSERT_TRUE(ClearAndAskToSave(session));
  session.Key("Y");
  EXPECT_EQ(session.Terminal().WaitForExit().code, 0);
  EXPECT_TRUE(fs::is_symlink(session.TablePath()));
  EXPECT_EQ(session.Box().ReadFile("tables/real.tbl"), ClearedTable());
  EXPECT_EQ(NamesIn(session.Box().PathOf("tables")), std::set<std::string>{"real.tbl"});
  EXPECT_EQ(NamesIn(session.Box().Directory()), (std::set<std::string>{"mnemo", "mnemo.tbl", "tables"}));
}

TEST(Save, TheFileKeepsItsPermissions) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  ASSERT_EQ(chmod(session.TablePath().c_str(), 0640), 0);
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(ClearAndAskToSave(session));
  session.Key("y");
  EXPECT_EQ(session.Terminal().WaitForExit().code, 0);
  EXPECT_EQ(session.TableOnDisk(), ClearedTable());
  struct stat status {};
  ASSERT_EQ(stat(session.TablePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// The table's name taken by a directory after loading: the new file cannot replace it.
TEST(Save, AFailedSaveReportsTheFileAndLeavesNoTrace) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(ClearAndAskToSave(session));
  fs::remove(session.TablePath());
  fs::create_directory(session.TablePath());
  ASSERT_TRUE(session.Box().WriteFile("mnemo.tbl/keep", "kept"));
  session.Key("Y");
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  // The message stands behind the question; the terminal may have moved the screen up a row
  // for the shell's prompt since.
  std::string row;
  for (int r = 24; r <= 25; ++r)
    if (terminal.RowText(r).starts_with("Update changes? (Y/N)")) row = terminal.RowText(r);
  row.erase(row.find_last_not_of(' ') + 1);
  std::string path = session.TablePath();
  EXPECT_TRUE(row == "Update changes? (Y/N)Can't open file " + path ||
              row == "Update changes? (Y/N)Error writing file " + path)
      << terminal.ScreenText();
  EXPECT_TRUE(fs::is_directory(session.TablePath()));
  EXPECT_EQ(session.Box().ReadFile("mnemo.tbl/keep"), "kept");
  EXPECT_EQ(NamesIn(session.Box().Directory()), (std::set<std::string>{"mnemo", "mnemo.tbl"}));
  EXPECT_TRUE(SameModes(terminal.InitialModes(), terminal.Modes()));
  EXPECT_TRUE(terminal.Cursor().visible);
}

}  // namespace
}  // namespace e2e
