// mnemo-table edit: the real editor on a table anywhere, run in a pseudo-terminal through
// the tool, which leaves no private directory behind however the editor ends.
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "harness/keys.h"
#include "harness/sandbox.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_restored.h"
#include "support/terminal_sequences.h"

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

  // Further places for the private directory, as the variables name them, may be given;
  // none are tried by default.
  std::unique_ptr<VtermTerminal> Edit(const std::string& file, std::vector<std::string> places = {}) {
    LaunchOptions options;
    options.program = MNEMO_TABLE_BINARY;
    options.arguments = {"edit", file};
    options.directory = root;
    options.environment = {"TMPDIR=" + root + "/tmp", "XDG_RUNTIME_DIR=", "HOME="};
    for (std::string& place : places) {
      for (std::string& variable : options.environment)
        if (variable.substr(0, variable.find('=')) == place.substr(0, place.find('='))) variable = std::move(place);
    }
    return std::make_unique<VtermTerminal>(options);
  }

  bool TemporaryDirectoryEmpty() const { return fs::is_empty(root + "/tmp"); }

  std::string root;
};

bool MenuShown(VtermTerminal& terminal) {
  return terminal.WaitForRowText(1, "Enter Your selection:") && terminal.WaitForIdle();
}

// The keys in one write, awaited until the editor waits for the next.
void Press(VtermTerminal& terminal, std::string_view keys) {
  terminal.Send(keys);
  EXPECT_TRUE(terminal.WaitForIdle()) << terminal.ScreenText();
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
  Press(terminal, Escape);
  Press(terminal, Escape);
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

// Every signal that would end the tool reaches the editor, which restores the terminal;
// the tool waits for it, cleans up and ends by the same signal.
class EditSignal : public EditTest, public testing::WithParamInterface<int> {};

TEST_P(EditSignal, EndsBothAndLeavesNothing) {
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl");
  ASSERT_TRUE(MenuShown(*terminal));
  ASSERT_FALSE(TemporaryDirectoryEmpty());
  kill(terminal->ProgramId(), GetParam());
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_TRUE(status.signaled);
  EXPECT_EQ(status.signal, GetParam());
  EXPECT_TRUE(TemporaryDirectoryEmpty());
  ExpectTerminalRestored(*terminal);
}

INSTANTIATE_TEST_SUITE_P(Signals, EditSignal,
                         testing::Values(SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                         SIGRTMIN + 3),
                         [](const testing::TestParamInfo<int>& info) {
                           const int number = info.param;
                           return number >= SIGRTMIN ? "RealTime" + std::to_string(number - SIGRTMIN)
                                                     : std::string(sigabbrev_np(number));
                         });

// The one state letter of /proc/PID/stat ('T' stopped), or '?' when it is gone.
char ProcessState(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

pid_t OnlyChild(pid_t process) {
  const std::string id = std::to_string(process);
  std::ifstream file("/proc/" + id + "/task/" + id + "/children");
  pid_t child = 0;
  file >> child;
  return child;
}

// kill -TSTP to the tool stops the editor too, and kill -CONT to the tool brings both back.
TEST_F(EditTest, StopAndContinueReachTheEditor) {
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl");
  ASSERT_TRUE(MenuShown(*terminal));
  const pid_t tool = terminal->ProgramId();
  const pid_t editor = OnlyChild(tool);
  ASSERT_GT(editor, 0);
  kill(tool, SIGTSTP);
  EXPECT_TRUE(terminal->WaitUntil([&] { return ProcessState(editor) == 'T' && ProcessState(tool) == 'T'; }))
      << ProcessState(editor) << ProcessState(tool);
  kill(tool, SIGCONT);
  EXPECT_TRUE(terminal->WaitUntil([&] { return ProcessState(editor) != 'T' && ProcessState(tool) != 'T'; }))
      << ProcessState(editor) << ProcessState(tool);
  ASSERT_TRUE(MenuShown(*terminal)) << terminal->ScreenText();
  Press(*terminal, "0\r");
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_TRUE(TemporaryDirectoryEmpty());
  ExpectTerminalRestored(*terminal);
}

// A hang-up with changes made: the editor keeps them beside the user's file, never in the
// private directory, which is gone a moment later.
TEST_F(EditTest, AHangUpKeepsTheChangesBesideTheFile) {
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl");
  ASSERT_TRUE(MenuShown(*terminal));
  Press(*terminal, "1\r");
  Press(*terminal, "c");
  kill(terminal->ProgramId(), SIGHUP);
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_TRUE(status.signaled);
  EXPECT_EQ(status.signal, SIGHUP);
  std::string changed = FixtureTable();
  SetEntry(changed, 1, 0, ClearedName(1, 0), 0);
  EXPECT_EQ(ReadFileBytes(root + "/tables/real.tbl.rescue"), changed);
  EXPECT_EQ(ReadFileBytes(root + "/tables/real.tbl"), FixtureTable());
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


constexpr uid_t Nobody = 65534;

// The places the private directory must not go in, and what the message says of each.
enum class Unfit { OpenToAll, GroupWritable, Link, OtherOwner, File, Missing };

struct UnfitPlace {
  Unfit kind;
  const char* reason;
};

constexpr UnfitPlace UnfitPlaces[] = {
    {Unfit::OpenToAll, "writable by others, without the sticky bit"},
    {Unfit::GroupWritable, "writable by others, without the sticky bit"},
    {Unfit::Link, "a symbolic link"},
    {Unfit::OtherOwner, "owned by another user"},
    {Unfit::File, "not a directory"},
    {Unfit::Missing, "No such file or directory"},
};

// Makes a place of that kind at path.
void MakeUnfitPlace(const std::string& path, Unfit kind) {
  switch (kind) {
    case Unfit::OpenToAll:
    case Unfit::GroupWritable:
    case Unfit::OtherOwner:
      fs::create_directory(path);
      ASSERT_EQ(chmod(path.c_str(), kind == Unfit::OpenToAll ? 0777 : kind == Unfit::GroupWritable ? 0770 : 0700), 0);
      if (kind == Unfit::OtherOwner) {
        ASSERT_EQ(chown(path.c_str(), Nobody, Nobody), 0);
      }
      break;
    case Unfit::Link:
      fs::create_directory(path + ".real");
      fs::create_directory_symlink(path + ".real", path);
      break;
    case Unfit::File:
      ASSERT_TRUE(WriteFileBytes(path, "x"));
      break;
    case Unfit::Missing:
      break;
  }
}

bool RunAsRoot() { return geteuid() == 0; }

// A TMPDIR that others may write without the sticky bit is passed over for the next place.
TEST_F(EditTest, APlaceOthersMayWriteIsPassedOverForTheNext) {
  const std::string open = root + "/open", home = root + "/home";
  MakeUnfitPlace(open, Unfit::OpenToAll);
  fs::create_directory(home);
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl", {"TMPDIR=" + open, "HOME=" + home});
  ASSERT_TRUE(MenuShown(*terminal)) << terminal->ScreenText();
  EXPECT_TRUE(fs::is_empty(open));
  EXPECT_FALSE(fs::is_empty(home));
  Press(*terminal, "0\r");
  EXPECT_EQ(terminal->WaitForExit().code, 0);
  EXPECT_TRUE(fs::is_empty(home));
}

// A world-writable directory with the sticky bit, as /tmp is, is fit.
TEST_F(EditTest, AStickyDirectoryOpenToAllIsUsed) {
  const std::string sticky = root + "/sticky";
  fs::create_directory(sticky);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl", {"TMPDIR=" + sticky});
  ASSERT_TRUE(MenuShown(*terminal)) << terminal->ScreenText();
  EXPECT_FALSE(fs::is_empty(sticky));
  Press(*terminal, "0\r");
  EXPECT_EQ(terminal->WaitForExit().code, 0);
  EXPECT_TRUE(fs::is_empty(sticky));
}

// Where no place is fit, the message says why of each, and nothing is made anywhere.
class EditNoPlace : public EditTest, public testing::WithParamInterface<std::array<int, 3>> {};

TEST_P(EditNoPlace, NamesEveryPlaceAndWhy) {
  const char* variables[] = {"TMPDIR", "XDG_RUNTIME_DIR", "HOME"};
  std::vector<std::string> places;
  std::string reasons;
  for (int index = 0; index < 3; ++index) {
    const UnfitPlace& place = UnfitPlaces[GetParam()[index]];
    if (place.kind == Unfit::OtherOwner && !RunAsRoot()) GTEST_SKIP() << "a place of another user's needs root";
    const std::string path = root + "/place" + std::to_string(index);
    MakeUnfitPlace(path, place.kind);
    places.push_back(std::string(variables[index]) + '=' + path);
    reasons += (index == 0 ? "" : "; ") + path + ": " + place.reason;
  }
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl", places);
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_EQ(status.code, 1);
  EXPECT_NE(terminal->RawOutput().find("mnemo-table: cannot edit tables/real.tbl: no place for the private directory (" +
                                       reasons + ")\r\n"),
            std::string::npos)
      << terminal->RawOutput();
  for (int index = 0; index < 3; ++index) {
    const std::string path = root + "/place" + std::to_string(index);
    if (fs::is_directory(path)) {
      EXPECT_TRUE(fs::is_empty(path)) << path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Places, EditNoPlace,
                         testing::Values(std::array<int, 3>{0, 2, 3}, std::array<int, 3>{1, 4, 5}),
                         [](const testing::TestParamInfo<std::array<int, 3>>& info) {
                           return info.param[0] == 0 ? std::string("OpenLinkForeign")
                                                     : std::string("GroupFileMissing");
                         });

// A place is fit only when every directory from the root down to it is: one on the way that
// another user owns or may write, or another user's link on the way, could swap what the
// rest of the path leads to.
enum class UnfitWay { OtherOwner, OpenToAll, OthersLink };

struct UnfitParent {
  const char* name;
  UnfitWay way;
  const char* reason;  // after "PLACE: ROOT/p "
};

void PrintTo(const UnfitParent& value, std::ostream* out) { *out << value.name; }

constexpr UnfitParent UnfitParents[] = {
    {"ParentOfAnotherUser", UnfitWay::OtherOwner, "is owned by another user"},
    {"ParentOpenToAll", UnfitWay::OpenToAll, "is writable by others, without the sticky bit"},
    {"AnotherUsersLinkOnTheWay", UnfitWay::OthersLink, "is a symbolic link"},
};

class EditUnfitParent : public EditTest, public testing::WithParamInterface<UnfitParent> {};

TEST_P(EditUnfitParent, IsPassedOverAndNamed) {
  const UnfitParent& shape = GetParam();
  if (shape.way != UnfitWay::OpenToAll && !RunAsRoot()) GTEST_SKIP() << "another user's directory or link needs root";
  const std::string parent = root + "/p", place = parent + "/sub";
  if (shape.way == UnfitWay::OthersLink) {
    fs::create_directories(root + "/real/sub");
    fs::create_directory_symlink(root + "/real", parent);
    ASSERT_EQ(lchown(parent.c_str(), Nobody, Nobody), 0);
  } else {
    fs::create_directories(place);
    ASSERT_EQ(chmod(place.c_str(), 0700), 0);
    if (shape.way == UnfitWay::OtherOwner) ASSERT_EQ(chown(parent.c_str(), Nobody, Nobody), 0);
    else ASSERT_EQ(chmod(parent.c_str(), 0777), 0);
  }
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl", {"TMPDIR=" + place});
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_EQ(status.code, 1);
  EXPECT_NE(terminal->RawOutput().find("mnemo-table: cannot edit tables/real.tbl: no place for the private directory (" +
                                       place + ": " + parent + " " + shape.reason + ")\r\n"),
            std::string::npos)
      << terminal->RawOutput();
  EXPECT_TRUE(fs::is_empty(place));
  EXPECT_EQ(ReadFileBytes(root + "/tables/real.tbl"), FixtureTable());
}

INSTANTIATE_TEST_SUITE_P(Ways, EditUnfitParent, testing::ValuesIn(UnfitParents),
                         [](const testing::TestParamInfo<UnfitParent>& info) { return std::string(info.param.name); });

// What is no table is refused before the editor starts: the file stays whole, where a save
// would have cut it to the table's size.
struct Misplaced {
  const char* name;
  std::string bytes;
  std::string message;
};

void PrintTo(const Misplaced& value, std::ostream* out) { *out << value.name; }

const std::string ListingText = "# mnemo.tbl listing\n# 1 Ycode instructions\n" + std::string(5000, '#') + "\n";

const Misplaced MisplacedFiles[] = {
    {"Listing", ListingText,
     "mnemo-table: tables/real.tbl: not a table (" + std::to_string(ListingText.size()) +
         " bytes; a table has 4608): it reads as a listing, so mnemo-table load tables/real.tbl FILE makes a table of it"},
    {"ShortFile", FixtureTable().substr(0, 100), "mnemo-table: tables/real.tbl: not a table (100 bytes; a table has 4608)"},
    {"LongerTable", FixtureTable() + "more", "mnemo-table: tables/real.tbl: not a table (4612 bytes; a table has 4608)"},
};

class EditMisplaced : public EditTest, public testing::WithParamInterface<Misplaced> {};

TEST_P(EditMisplaced, IsRefusedBeforeTheEditorStarts) {
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", GetParam().bytes));
  auto terminal = Edit("tables/real.tbl");
  const ExitStatus status = terminal->WaitForExit();
  EXPECT_EQ(status.code, 1);
  EXPECT_NE(terminal->RawOutput().find(GetParam().message + "\r\n"), std::string::npos) << terminal->RawOutput();
  EXPECT_EQ(terminal->RawOutput().find("Enter Your selection:"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(root + "/tables/real.tbl"), GetParam().bytes);
  EXPECT_TRUE(TemporaryDirectoryEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, EditMisplaced, testing::ValuesIn(MisplacedFiles),
                         [](const testing::TestParamInfo<Misplaced>& info) { return std::string(info.param.name); });

// From a working directory that was removed, FILE has no absolute path: edit refuses,
// rather than link a relative path that the editor would read from the private directory
// (where "../x.tbl" is another user's file in TMPDIR).
TEST_F(EditTest, ARemovedWorkingDirectoryIsRefused) {
  fs::create_directory(root + "/gone");
  const std::string decoy = root + "/tmp/x.tbl";
  ASSERT_TRUE(WriteFileBytes(decoy, FixtureTable()));
  LaunchOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", std::string("cd gone && rmdir \"$PWD\" && exec '") + MNEMO_TABLE_BINARY +
                                 "' edit ../x.tbl"};
  options.directory = root;
  options.environment = {"TMPDIR=" + root + "/tmp", "XDG_RUNTIME_DIR=", "HOME="};
  VtermTerminal terminal(options);
  const ExitStatus status = terminal.WaitForExit();
  EXPECT_EQ(status.code, 1);
  EXPECT_NE(terminal.RawOutput().find("mnemo-table: cannot edit ../x.tbl: the working directory cannot be named "
                                      "(was it removed?), so the file has no absolute path\r\n"),
            std::string::npos)
      << terminal.RawOutput();
  EXPECT_EQ(ReadFileBytes(decoy), FixtureTable());
  EXPECT_EQ(fs::directory_iterator(root + "/tmp")->path().filename(), "x.tbl");
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/tmp"), fs::directory_iterator()), 1);
}

// The errno of each step tried as user nobody in a child process, 0 for a step that worked.
std::vector<int> AsNobody(const std::vector<std::function<int()>>& steps) {
  int results[2];
  if (pipe(results) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(results[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 || setresuid(Nobody, Nobody, Nobody) != 0)
      _exit(1);
    for (const auto& step : steps) {
      errno = 0;
      const int error = step() == 0 ? 0 : errno;
      (void)!write(results[1], &error, sizeof error);
    }
    _exit(0);
  }
  close(results[1]);
  std::vector<int> errors;
  for (int error = 0; read(results[0], &error, sizeof error) == static_cast<ssize_t>(sizeof error);)
    errors.push_back(error);
  close(results[0]);
  waitpid(child, nullptr, 0);
  return errors;
}

// In a sticky TMPDIR open to all, another user can neither move the private directory
// away nor change what is in it; and even a swap that only root could make (the directory
// moved away, a link to someone's directory in its place) makes the clean-up remove
// nothing but the tool's own entries.
TEST_F(EditTest, TheOtherUserCannotSwapThePrivateDirectory) {
  if (!RunAsRoot()) GTEST_SKIP() << "playing the other user needs root";
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  const std::string sticky = root + "/sticky", victim = root + "/victim";
  fs::create_directory(sticky);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  fs::create_directory(victim);
  ASSERT_TRUE(WriteFileBytes(victim + "/mnemo", "theirs"));
  ASSERT_TRUE(WriteFileBytes(victim + "/mnemo.tbl", "theirs"));
  ASSERT_TRUE(WriteFileBytes(root + "/tables/real.tbl", FixtureTable()));
  auto terminal = Edit("tables/real.tbl", {"TMPDIR=" + sticky});
  ASSERT_TRUE(MenuShown(*terminal)) << terminal->ScreenText();
  ASSERT_FALSE(fs::is_empty(sticky));
  const std::string work = fs::directory_iterator(sticky)->path().string();
  const std::string moved = sticky + "/moved";
  const std::vector<int> errors = AsNobody({
      [&] { return rename(work.c_str(), moved.c_str()); },
      [&] { return unlink((work + "/mnemo").c_str()); },
      [&] { return symlink(victim.c_str(), (work + "/x").c_str()); },
      [&] { return rmdir(work.c_str()); },
  });
  EXPECT_EQ(errors, (std::vector<int>{EPERM, EACCES, EACCES, EPERM}));
  // The editor that runs is the build's.
  const pid_t editor = OnlyChild(terminal->ProgramId());
  EXPECT_EQ(ReadFileBytes("/proc/" + std::to_string(editor) + "/exe"), ReadFileBytes(MNEMO_BINARY));
  // ... and it finds its table in the directory held, beside its executable.
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(editor) + "/exe").parent_path().string(), work);

  ASSERT_EQ(rename(work.c_str(), moved.c_str()), 0);
  fs::create_directory_symlink(victim, work);
  Press(*terminal, "0\r");
  EXPECT_EQ(terminal->WaitForExit().code, 0);
  EXPECT_EQ(ReadFileBytes(victim + "/mnemo"), "theirs");
  EXPECT_EQ(ReadFileBytes(victim + "/mnemo.tbl"), "theirs");
  EXPECT_TRUE(fs::is_symlink(work));
  EXPECT_TRUE(fs::is_empty(moved));
  EXPECT_EQ(ReadFileBytes(root + "/tables/real.tbl"), FixtureTable());
}

}  // namespace
}  // namespace e2e
