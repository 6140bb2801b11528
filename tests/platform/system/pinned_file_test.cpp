// Pinning: a path resolved once to the regular file it ends at, or refused for what it is;
// from then on the save goes through the directory held, wherever its name went.
#include "platform/system/pinned_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "file_layout.h"
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/scratch_directory.h"

namespace {

// One row lays out a directory and says how PinFile must answer. A row that holds pairs
// FileStep::None with error 0; a refused one names the step and the error, and its last two fields
// are not read.
struct PinCase {
  const char* name;
  // Lays out what "t.tbl" is in the directory; false where the machine does not allow it.
  bool (*layout)(const std::string& directory);
  // Passed on to PinFile. The same empty directory gives a pin without a file when true, and
  // ENOENT at the Open step when false.
  bool mayBeMissing;
  FileStep step;
  int error;
  const char* pinnedPath;  // below the directory, for a pin that holds
  // False with a good pin means the name was free: pin.path is set, but pin.file is below 0 and
  // there is nothing to read.
  bool holdsFile;
};

void PrintTo(const PinCase& shape, std::ostream* out) { *out << shape.name; }

bool Table(const std::string& d) { return WriteWholeFile(d + "/t.tbl", OldBytes()); }
// The target is stored as written and resolved from the directory the link is in, so "hop" means
// d/hop wherever the test runs.
bool LinkTo(const std::string& d, const char* target) { return symlink(target, (d + "/t.tbl").c_str()) == 0; }

const PinCase PinCases[] = {
    {"RegularFile", Table, false, FileStep::None, 0, "t.tbl", true},
    {"LinkFollowedToItsEnd",
     [](const std::string& d) {
       return mkdir((d + "/sub").c_str(), 0755) == 0 && WriteWholeFile(d + "/sub/real.tbl", OldBytes()) &&
              LinkTo(d, "sub/real.tbl");
     },
     false, FileStep::None, 0, "sub/real.tbl", true},
    {"ChainOfLinks",
     [](const std::string& d) {
       return WriteWholeFile(d + "/real.tbl", OldBytes()) && symlink("real.tbl", (d + "/hop").c_str()) == 0 &&
              LinkTo(d, "hop");
     },
     false, FileStep::None, 0, "real.tbl", true},
    {"MissingMayBeMade", [](const std::string&) { return true; }, true, FileStep::None, 0, "t.tbl", false},
    {"MissingIsRefusedForReading", [](const std::string&) { return true; }, false, FileStep::Open, ENOENT, "", false},
    {"DanglingLinkIsNeverWrittenThrough", [](const std::string& d) { return LinkTo(d, "missing.tbl"); }, true,
     FileStep::Open, DanglingLinkError, "", false},
    {"FifoIsNoTable", [](const std::string& d) { return mkfifo((d + "/t.tbl").c_str(), 0644) == 0; }, false,
     FileStep::Open, NotRegularFileError, "", false},
    {"DirectoryIsNoTable", [](const std::string& d) { return mkdir((d + "/t.tbl").c_str(), 0755) == 0; }, false,
     FileStep::Open, EISDIR, "", false},
    {"LinkLoopEnds", [](const std::string& d) { return LinkTo(d, "t.tbl"); }, false, FileStep::Open, ELOOP, "", false},
    {"AnotherUsersLinkIsNotFollowed",
     [](const std::string& d) {
       // Giving a link to another user needs root, so the row is skipped without it. lchown
       // changes the owner of the link itself; chown would follow it and change real.tbl.
       return geteuid() == 0 && WriteWholeFile(d + "/real.tbl", OldBytes()) && LinkTo(d, "real.tbl") &&
              lchown((d + "/t.tbl").c_str(), NobodyId, NobodyId) == 0;
     },
     false, FileStep::Open, OthersLinkError, "", false},
};

class PinTest : public testing::Test {
 protected:
  void SetUp() override {
    directory = MakeScratchDirectory("pin");
    ASSERT_FALSE(directory.empty());
  }
  void TearDown() override {
    // Runs after refused pins too, so the tests here leave the release to it.
    ReleasePin(pin);
    RemoveScratchDirectory(directory);
    RemoveScratchDirectory(directory + ".moved");
  }
  std::string directory;
  PinnedFile pin;
};

// WithParamInterface adds GetParam to a fixture that is already a testing::Test; TestWithParam
// would bring in a second Test base.
class PinCaseTest : public PinTest, public testing::WithParamInterface<PinCase> {};

TEST_P(PinCaseTest, PinsTheRegularFileThePathEndsAt) {
  const PinCase& shape = GetParam();
  if (!shape.layout(directory)) GTEST_SKIP() << "not allowed here: " << std::strerror(errno);
  const FileResult result = PinFile(directory + "/t.tbl", pin, shape.mayBeMissing);
  EXPECT_EQ(static_cast<int>(result.failedStep), static_cast<int>(shape.step));
  EXPECT_EQ(result.error, shape.error) << FileErrorText(result.error);
  // A refused pin has been checked in full by now; what follows is about a pin that holds.
  if (!result.Ok()) return;
  EXPECT_EQ(pin.path, directory + "/" + shape.pinnedPath);
  EXPECT_EQ(pin.file >= 0, shape.holdsFile);
  std::string bytes;
  if (shape.holdsFile) {
    EXPECT_TRUE(ReadPinnedFile(pin, bytes, 1 << 16).Ok());
    EXPECT_EQ(bytes, OldBytes());
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, PinCaseTest, testing::ValuesIn(PinCases),
                         [](const testing::TestParamInfo<PinCase>& info) { return std::string(info.param.name); });

// The directory moved away and another made at its name: the save goes to the one read.
TEST_F(PinTest, SavesIntoTheDirectoryHeld) {
  ASSERT_TRUE(WriteWholeFile(directory + "/t.tbl", OldBytes()));
  ASSERT_TRUE(PinFile(directory + "/t.tbl", pin, false).Ok());
  ASSERT_EQ(rename(directory.c_str(), (directory + ".moved").c_str()), 0);
  // An empty directory now stands at the old name, so a save that resolved the path again would
  // land here and show up in the last check.
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  ASSERT_TRUE(ReplacePinnedContents(pin, NewBytes()).Ok());
  EXPECT_EQ(DescribeDirectory(directory + ".moved", "t.tbl", 0), "t.tbl=new(new node)");
  EXPECT_EQ(DescribeDirectory(directory, "t.tbl", 0), "");
}

// A file read and changed by its owner since is still the pinned one: the name holds it.
TEST_F(PinTest, TellsWhatTheNameHoldsNow) {
  ASSERT_TRUE(WriteWholeFile(directory + "/t.tbl", OldBytes()));
  ASSERT_TRUE(PinFile(directory + "/t.tbl", pin, false).Ok());
  FileIdentity now;
  EXPECT_EQ(LookAtPinnedName(pin, now), NameHolds::PinnedFile);
  ASSERT_TRUE(WriteWholeFile(directory + "/fresh", NewBytes()));
  // The rename puts another inode at the name while the pin still has the first file, which turns
  // the answer from PinnedFile to OtherFile.
  ASSERT_EQ(rename((directory + "/fresh").c_str(), (directory + "/t.tbl").c_str()), 0);
  EXPECT_EQ(LookAtPinnedName(pin, now), NameHolds::OtherFile);
  std::string bytes;
  // Goes by the name, not by the file pinned, hence the new bytes.
  EXPECT_TRUE(ReadFileAtPinnedName(pin, bytes, 1 << 16).Ok());
  EXPECT_EQ(bytes, NewBytes());
  ASSERT_EQ(unlink((directory + "/t.tbl").c_str()), 0);
  EXPECT_EQ(LookAtPinnedName(pin, now), NameHolds::Nothing);
  // Nothing called elsewhere exists, so following the link would find nothing; NoRegularFile shows
  // that the answer is about the link itself.
  ASSERT_EQ(symlink("elsewhere", (directory + "/t.tbl").c_str()), 0);
  EXPECT_EQ(LookAtPinnedName(pin, now), NameHolds::NoRegularFile);
}

}  // namespace
