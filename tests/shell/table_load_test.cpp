// Loading mnemo.tbl at start-up through the whole program.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

#include "shell/program.h"
#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/test_backend.h"
#include "shell_fixture.h"

namespace {

// What stands at the table's name when the program starts. Only Sized makes a regular file, and
// only there does the case's size matter.
enum class Layout { Missing, Sized, Directory, Fifo, LinkToDevice };

struct LoadCase {
  const char* name;
  Layout layout;
  std::size_t size;
  const char* message;  // empty: the load succeeds and the menu is shown
};

class TableLoadTest : public ShellTest, public ::testing::WithParamInterface<LoadCase> {};

// Runs the whole program on one layout. A good table leads to the menu, where the empty script
// stops the run; anything else must end it with FileErrorExitCode and a message naming the file.
TEST_P(TableLoadTest, FileOfThisShape) {
  const LoadCase& shape = GetParam();
  const std::string bytes = PatternImage(3, shape.size);
  if (shape.layout == Layout::Sized) WriteTable(bytes);
  if (shape.layout == Layout::Directory) {
    ASSERT_EQ(mkdir(TablePath().c_str(), 0755), 0);
  }
  // Opening either would block or act on the device; both are refused without a read.
  if (shape.layout == Layout::Fifo) {
    ASSERT_EQ(mkfifo(TablePath().c_str(), 0644), 0);
  }
  if (shape.layout == Layout::LinkToDevice) {
    // Making a device node needs a privilege that the test may lack, so a refusal skips the case
    // instead of failing it.
    if (mknod((directory + "/node").c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) GTEST_SKIP() << "cannot make a device node here";
    // The link's text is relative and is resolved from the directory that holds the link, so it
    // reaches the node made above.
    ASSERT_EQ(symlink("node", TablePath().c_str()), 0);
  }
  // The store starts with a different pattern, so a match afterwards can only come from the load.
  SetStoreImage(PatternImage(9));

  if (std::string(shape.message).empty()) {
    // The menu waits for a number when the script runs out.
    EXPECT_THROW(RunUntilExit(RunProgram), TestScriptExhausted);
    // Only the first TableFileSize bytes are taken; the rest of a longer file is ignored.
    EXPECT_EQ(StoreImage(), bytes.substr(0, TableFileSize));
    EXPECT_EQ(ScreenRowText(1).substr(0, 21), "Enter Your selection:");
    EXPECT_EQ(PlainOutput(), "");
  } else {
    // A link's message names the file it points to.
    const std::string named = shape.layout == Layout::LinkToDevice ? directory + "/node" : TablePath();
    EXPECT_EQ(RunUntilExit(RunProgram), FileErrorExitCode);
    EXPECT_EQ(PlainOutput(), shape.message + named);
    // The message stands where the cursor was, and the menu is never shown.
    EXPECT_EQ(ScreenRowText(1).rfind(shape.message + named, 0), 0u);
    // The next row is blank, so neither the menu nor further text followed the message.
    EXPECT_EQ(ScreenRowText(2), std::string(80, ' '));
  }
  // Loading never changes the file or leaves anything beside it.
  if (shape.layout == Layout::Sized) {
    EXPECT_EQ(ReadWholeFile(TablePath()), bytes);
  }
  if (shape.layout == Layout::Missing) {
    EXPECT_TRUE(DirectoryEntries().empty());
  }
  EXPECT_FALSE(Store.tablesModified);
}

// A name that cannot be opened as a regular file gives "Can't open file "; one that opens but
// holds fewer than 4608 bytes gives "Error reading file ". So 4607 bytes fail, while 4608, 4609
// and 20000 load.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TableLoadTest,
    ::testing::Values(LoadCase{"Missing", Layout::Missing, 0, "Can't open file "},
                      LoadCase{"Directory", Layout::Directory, 0, "Can't open file "},
                      LoadCase{"Fifo", Layout::Fifo, 0, "Can't open file "},
                      LoadCase{"LinkToADeviceNode", Layout::LinkToDevice, 0, "Can't open file "},
                      LoadCase{"Empty", Layout::Sized, 0, "Error reading file "},
                      LoadCase{"OneByte", Layout::Sized, 1, "Error reading file "},
                      LoadCase{"LastBlockShort", Layout::Sized, 4607, "Error reading file "},
                      LoadCase{"ThirdBlockShort", Layout::Sized, 3072 + 100, "Error reading file "},
                      LoadCase{"Exact", Layout::Sized, 4608, ""},
                      LoadCase{"OneByteLonger", Layout::Sized, 4609, ""},
                      LoadCase{"MuchLonger", Layout::Sized, 20000, ""}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

using TableLoadPlaceTest = ShellTest;

// An executable path without a slash gives an empty program directory, so the table's path is the
// bare "mnemo.tbl" and is resolved from the current directory.
TEST_F(TableLoadPlaceTest, ProgramInTheCurrentDirectoryFindsTheTableThere) {
  WriteTable(PatternImage(5));
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(directory.c_str()), 0);
  SetTestExecutablePath("mnemo");
  EXPECT_THROW(RunUntilExit(RunProgram), TestScriptExhausted);
  // The current directory belongs to the whole process, so it is put back before the next check. A
  // failed EXPECT_THROW does not leave the test, so this line is still reached.
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(StoreImage(), PatternImage(5));
}

// Mode 0444 still allows reading, so the refusal shows that the load also asks for write access,
// long before any save.
TEST_F(TableLoadPlaceTest, ReadOnlyFileCannotBeOpenedAtStartUp) {
  WriteTable(PatternImage(4));
  ASSERT_EQ(chmod(TablePath().c_str(), 0444), 0);
  // Permission bits do not stop root, so the program has to run as nobody. The directory is handed
  // to that user so that only the file's own mode stands in the way.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(directory.c_str(), NobodyId, NobodyId), 0);
  }
  // The run happens in a child process, whose exit code and output reach the test only as this
  // text, joined by "|".
  const std::string report = InUnprivilegedChild([] {
    const int code = RunUntilExit(RunProgram);
    return std::to_string(code) + "|" + PlainOutput();
  });
  // The child returns this word when it could not change its user; the permission check would then
  // prove nothing.
  if (report == "no-privilege-drop") GTEST_SKIP() << "cannot become the user nobody to test permissions";
  EXPECT_EQ(report, std::to_string(FileErrorExitCode) + "|Can't open file " + TablePath());
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(4));
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

}  // namespace
