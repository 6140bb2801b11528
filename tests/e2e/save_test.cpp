// Saving through the real file system: a linked table stays a link, the file keeps its
// permissions, a save that cannot complete keeps the session's tables in a rescue file,
// and a table changed by something else meanwhile is kept before it is written over.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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

struct SizeLimit {
  const char* name;
  bool secondLink;  // a hard link other.tbl, which sends the save in place
  long long limit;
};

void PrintTo(const SizeLimit& value, std::ostream* out) { *out << value.name; }

class FileSizeLimit : public testing::TestWithParam<SizeLimit> {};

// Under a file size limit the write fails with an error instead of a signal; a rescue file
// cannot be written either, and nothing is left behind. A write in place stopped part-way
// has the bytes it wrote put back, so the table is the old one whole, never a mix.
TEST_P(FileSizeLimit, GivesTheErrorMessageAndLeavesTheOldTable) {
  MnemoSession session(FixtureTable());
  std::set<std::string> names = {"mnemo", "mnemo.tbl"};
  if (GetParam().secondLink) {
    ASSERT_EQ(link(session.TablePath().c_str(), session.Box().PathOf("other.tbl").c_str()), 0);
    names.insert("other.tbl");
  }
  LaunchOptions options;
  options.fileSizeLimit = GetParam().limit;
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
  if (GetParam().secondLink) {
    EXPECT_EQ(session.Box().ReadFile("other.tbl"), FixtureTable());
  }
  EXPECT_EQ(NamesIn(session.Box().Directory()), names);
  ExpectTerminalRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Saves, FileSizeLimit,
                         testing::Values(SizeLimit{"Replacing", false, 4096}, SizeLimit{"InPlace", true, 2048}),
                         [](const testing::TestParamInfo<SizeLimit>& info) { return info.param.name; });

constexpr uid_t Nobody = 65534;

// A move of the other user's, made as nobody in a child of its own.
bool AsNobody(const std::function<bool()>& move) {
  const pid_t child = fork();
  if (child == 0) _exit(setgid(Nobody) == 0 && setuid(Nobody) == 0 && move() ? 0 : 1);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Swap {
  const char* name;
  // Made as nobody at the fresh name, which then takes the table's name by a rename.
  bool (*make)(const std::string& fresh, const std::string& victim);
  int code;
  std::vector<std::string> notes;  // {T}: the table's path
  std::set<std::string> names;     // in the program's directory afterwards
  const char* keptMode;            // of mnemo.tbl~, or empty
};

void PrintTo(const Swap& value, std::ostream* out) { *out << value.name; }

const Swap Swaps[] = {
    {"ToASetUidProgram",
     [](const std::string& fresh, const std::string&) {
       return WriteFileBytes(fresh, "#!/bin/sh\nid\n") && chmod(fresh.c_str(), 04755) == 0;
     },
     0, {"The table was changed since it was read; that version is kept in {T}~"}, {"mnemo", "mnemo.tbl", "mnemo.tbl~"},
     "644"},
    {"ToALinkToRootsFile",
     [](const std::string& fresh, const std::string& victim) { return symlink(victim.c_str(), fresh.c_str()) == 0; }, 1,
     {"Error writing file {T}", "The table's name no longer holds the table that was read.",
      "Your changes are in {T}.rescue"},
     {"mnemo", "mnemo.tbl", "mnemo.tbl.rescue"}, ""},
    {"ToALinkToAMissingFile",
     [](const std::string& fresh, const std::string& victim) {
       return symlink((victim + ".new").c_str(), fresh.c_str()) == 0;
     },
     1,
     {"Error writing file {T}", "The table's name no longer holds the table that was read.",
      "Your changes are in {T}.rescue"},
     {"mnemo", "mnemo.tbl", "mnemo.tbl.rescue"}, ""},
};

class HostileSwap : public testing::TestWithParam<Swap> {};

// Root saves in a directory that nobody owns; nobody swaps the table between the load and Y.
TEST_P(HostileSwap, SteersNoWriteAndGivesNoRights) {
  const Swap& swap = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  std::string others = (fs::temp_directory_path() / "mnemo-victims-XXXXXX").string();
  ASSERT_NE(mkdtemp(others.data()), nullptr);
  const std::string victim = others + "/victim";
  ASSERT_TRUE(WriteFileBytes(victim, "root's own"));
  struct stat before {};
  ASSERT_EQ(stat(victim.c_str(), &before), 0);
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  const std::string directory = session.Box().Directory();
  ASSERT_EQ(chown(directory.c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(chown(session.TablePath().c_str(), Nobody, Nobody), 0);
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.ClearAndAskToSave());
  const std::string fresh = directory + "/.swap";
  ASSERT_TRUE(AsNobody([&] { return swap.make(fresh, victim) && rename(fresh.c_str(), session.TablePath().c_str()) == 0; }));
  session.Key("Y");
  EXPECT_EQ(terminal.WaitForExit().code, swap.code);
  std::vector<std::string> lines = {"Update changes? (Y/N)"};
  for (std::string note : swap.notes) {
    for (std::size_t at; (at = note.find("{T}")) != std::string::npos;) note.replace(at, 3, session.TablePath());
    if (note.starts_with("Error")) lines.back() += note;
    else lines.push_back(note);
  }
  EXPECT_EQ(TextFromTheQuestion(terminal), LaidOut(lines)) << terminal.ScreenText();
  EXPECT_EQ(NamesIn(directory), swap.names);
  if (swap.code == 0) {
    EXPECT_EQ(session.TableOnDisk(), FixtureTableWithStdCleared());
    EXPECT_EQ(session.Box().ReadFile("mnemo.tbl~"), "#!/bin/sh\nid\n");
    struct stat kept {};
    ASSERT_EQ(stat(session.Box().PathOf("mnemo.tbl~").c_str(), &kept), 0);
    char bits[8];
    std::snprintf(bits, sizeof bits, "%o", kept.st_mode & 07777);
    EXPECT_EQ(bits, std::string(swap.keptMode));
  } else {
    EXPECT_TRUE(fs::is_symlink(session.TablePath()));
    EXPECT_EQ(session.Box().ReadFile("mnemo.tbl.rescue"), FixtureTableWithStdCleared());
  }
  // Root's own directory: its file as it was, and nothing new.
  struct stat after {};
  ASSERT_EQ(stat(victim.c_str(), &after), 0);
  EXPECT_EQ(ReadFileBytes(victim), "root's own");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(NamesIn(others), std::set<std::string>{"victim"});
  fs::remove_all(others);
  ExpectTerminalRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Swaps, HostileSwap, testing::ValuesIn(Swaps),
                         [](const testing::TestParamInfo<Swap>& info) { return info.param.name; });

// The user's own directory, which they may write and search but not read: the table is
// replaced, but the directory cannot be opened to flush the rename to disk, and the user is
// told so on a row of its own, exit 1, with no rescue, since the table holds the changes.
TEST(Save, AnUnflushedDirectoryIsToldAsWrittenButUnconfirmed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  const std::string directory = session.Box().Directory();
  ASSERT_EQ(chown(directory.c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(chown(session.TablePath().c_str(), Nobody, Nobody), 0);
  fs::permissions(directory, fs::perms(0300));
  LaunchOptions options;
  options.userId = Nobody;
  ASSERT_TRUE(session.Start(true, options)) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.ClearAndAskToSave());
  session.Key("Y");
  EXPECT_EQ(terminal.WaitForExit().code, 1);
  EXPECT_EQ(TextFromTheQuestion(terminal),
            LaidOut({"Update changes? (Y/N)", "Written, but the system could not confirm it is on disk: Permission denied"}))
      << terminal.ScreenText();
  fs::permissions(directory, fs::perms(0755));
  EXPECT_EQ(session.TableOnDisk(), FixtureTableWithStdCleared());
  EXPECT_EQ(NamesIn(directory), (std::set<std::string>{"mnemo", "mnemo.tbl"}));
  ExpectTerminalRestored(terminal);
}

}  // namespace
}  // namespace e2e
