// Saving at shutdown: the file is replaced whole or not at all.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/test_backend.h"
#include "shell/shutdown.h"
#include "shell/table_file.h"
#include "table/table_store.h"
#include "shell_fixture.h"

namespace {

const std::string Question = "Update changes? (Y/N)";

// The store as loaded, then changed, and the answer Y: what the program does at the end.
int SaveAnsweringYes(const std::string& image) {
  FindProgramDirectory();
  SetStoreImage(image);
  Store.tablesModified = true;
  ScriptText("Y");
  return RunUntilExit([] {
    ShutDown();
    EndProgram(0);
  });
}

std::string SaveReport(const std::string& image) {
  const int code = SaveAnsweringYes(image);
  return std::to_string(code) + "|" + ScreenRowText(25);
}

std::string ExpectedReport(int code, const std::string& message) {
  std::string row = Question + message;
  row.resize(80, ' ');
  return std::to_string(code) + "|" + row;
}

class TableSaveTest : public ShellTest {
 protected:
  void HandToNobody() const {
    if (geteuid() != 0) return;
    ASSERT_EQ(chown(directory.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(TablePath().c_str(), 65534, 65534), 0);
  }
};

TEST_F(TableSaveTest, YesReplacesTheWholeFileAtItsSize) {
  WriteTable(PatternImage(1, 6000));
  EXPECT_EQ(SaveAnsweringYes(PatternImage(2)), 0);
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(2));
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

TEST_F(TableSaveTest, FileRemovedDuringTheRunIsCreatedAgain) {
  EXPECT_EQ(SaveAnsweringYes(PatternImage(2)), 0);
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(2));
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

class PermissionBitsTest : public TableSaveTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(PermissionBitsTest, ReplacementKeepsTheOldBits) {
  WriteTable(PatternImage(1));
  ASSERT_EQ(chmod(TablePath().c_str(), GetParam()), 0);
  EXPECT_EQ(SaveAnsweringYes(PatternImage(2)), 0);
  struct stat status;
  ASSERT_EQ(stat(TablePath().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, GetParam());
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(2));
}

INSTANTIATE_TEST_SUITE_P(Modes, PermissionBitsTest, ::testing::Values(0600, 0640, 0604, 0664, 0660, 0755));

struct LinkCase {
  const char* name;
  const char* linkText;   // what mnemo.tbl points at
  const char* otherLink;  // a second link on the way, or empty
  const char* otherText;
  const char* target;  // the real file, relative to the directory
};

class SymbolicLinkTest : public TableSaveTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SymbolicLinkTest, LinkStaysAndItsTargetIsReplaced) {
  const LinkCase& shape = GetParam();
  ASSERT_EQ(mkdir((directory + "/real").c_str(), 0755), 0);
  const std::string target = directory + "/" + shape.target;
  {
    std::ofstream file(target, std::ios::binary);
    file << PatternImage(1);
  }
  const std::string linkText = shape.linkText[0] == '@' ? target : shape.linkText;
  ASSERT_EQ(symlink(linkText.c_str(), TablePath().c_str()), 0);
  if (shape.otherLink[0] != '\0') {
    ASSERT_EQ(symlink(shape.otherText, (directory + "/" + shape.otherLink).c_str()), 0);
  }
  ASSERT_EQ(ReadWholeFile(TablePath()), PatternImage(1));

  EXPECT_EQ(SaveAnsweringYes(PatternImage(2)), 0);
  struct stat status;
  ASSERT_EQ(lstat(TablePath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  char text[4096];
  const ssize_t length = readlink(TablePath().c_str(), text, sizeof text);
  EXPECT_EQ(std::string(text, length > 0 ? length : 0), linkText);
  EXPECT_EQ(ReadWholeFile(target), PatternImage(2));
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(2));
}

INSTANTIATE_TEST_SUITE_P(
    Links, SymbolicLinkTest,
    ::testing::Values(LinkCase{"Relative", "real/table.bin", "", "", "real/table.bin"},
                      LinkCase{"Absolute", "@", "", "", "real/table.bin"},
                      LinkCase{"Chain", "hop", "hop", "real/table.bin", "real/table.bin"},
                      LinkCase{"ChainAcrossDirectories", "real/hop", "real/hop", "table.bin", "real/table.bin"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(TableSaveTest, FileReplacedByADirectoryFailsAtTheRename) {
  WriteTable(PatternImage(1));
  FindProgramDirectory();
  ASSERT_EQ(unlink(TablePath().c_str()), 0);
  ASSERT_EQ(mkdir(TablePath().c_str(), 0755), 0);
  EXPECT_EQ(SaveReport(PatternImage(2)), ExpectedReport(FileErrorExitCode, "Error writing file " + TablePath()));
  struct stat status;
  ASSERT_EQ(stat(TablePath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

struct RefusalCase {
  const char* name;
  mode_t directoryMode;
  mode_t fileMode;
};

class SaveRefusedTest : public TableSaveTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusedTest, CannotOpenAndTheOldFileStays) {
  WriteTable(PatternImage(1));
  HandToNobody();
  const RefusalCase shape = GetParam();
  const std::string dir = directory;
  const std::string path = TablePath();
  const std::string report = InUnprivilegedChild([shape, dir, path] {
    if (chmod(path.c_str(), shape.fileMode) != 0 || chmod(dir.c_str(), shape.directoryMode) != 0) {
      return std::string("chmod failed");
    }
    return SaveReport(PatternImage(2));
  });
  if (report == "no-privilege-drop") GTEST_SKIP() << "cannot become the user nobody to test permissions";
  chmod(directory.c_str(), 0755);
  EXPECT_EQ(report, ExpectedReport(FileErrorExitCode, "Can't open file " + TablePath()));
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(1));
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

INSTANTIATE_TEST_SUITE_P(Permissions, SaveRefusedTest,
                         ::testing::Values(RefusalCase{"ReadOnlyDirectoryAndFile", 0555, 0444},
                                           RefusalCase{"ReadOnlyFile", 0755, 0444}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.name);
                         });

bool WriteSmallFile(const std::string& path, const std::string& text) {
  const int descriptor = open(path.c_str(), O_WRONLY);
  if (descriptor < 0) return false;
  const bool written = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(descriptor);
  return written;
}

// A private mount namespace, as root or through a user namespace that maps this user to 0.
bool EnterPrivateMounts() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else {
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteSmallFile("/proc/self/setgroups", "deny");
    if (!WriteSmallFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
        !WriteSmallFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1"))
      return false;
  }
  return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST_F(TableSaveTest, FullDiskLeavesTheOldFile) {
  const std::string dir = directory;
  const std::string path = TablePath();
  const std::string report = InChild([dir, path] {
    // Three pages: the old table takes two, the replacement finds room for only one.
    if (!EnterPrivateMounts() || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=12k") != 0) {
      return std::string("no-mount");
    }
    std::ofstream file(path, std::ios::binary);
    file << PatternImage(1);
    file.close();
    const std::string saved = SaveReport(PatternImage(2));
    return saved + "|" + (ReadWholeFile(path) == PatternImage(1) ? "old" : "changed") + "|" + NamesIn(dir);
  });
  if (report == "no-mount") GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
  EXPECT_EQ(report, ExpectedReport(FileErrorExitCode, "Error writing file " + TablePath()) + "|old|mnemo.tbl");
}

}  // namespace
