// Files read by name as pinned files are reached: the system's handles in /proc read as
// what they hold, what can name only a directory told as one, a failure named by the file
// the links led to, and a path for a child program that holds the very directory pinned.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/files.h"
#include "platform/system/pinned_file.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class ReadByNameTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string made = MakeScratchDirectory("read-by-name");
    ASSERT_NE(made, "");
    directory = fs::canonical(made).string();
    std::ofstream(directory + "/t.tbl") << "table";
  }
  void TearDown() override { RemoveScratchDirectory(directory); }

  std::string directory;
};

// A pipe's reading end, holding the text, its writing end closed.
int PipeHolding(const std::string& text) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const bool written =
      write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(ends[1]);
  if (!written) {
    close(ends[0]);
    return -1;
  }
  return ends[0];
}

struct HandleCase {
  const char* name;
  const char* prefix;  // the handle's number follows
};

void PrintTo(const HandleCase& value, std::ostream* out) { *out << value.name; }

constexpr HandleCase HandleCases[] = {{"DevFd", "/dev/fd/"}, {"ProcSelf", "/proc/self/fd/"}};

class HandleReadTest : public ReadByNameTest, public testing::WithParamInterface<HandleCase> {};

TEST_P(HandleReadTest, ReadsThePipeItHolds) {
  const int pipeEnd = PipeHolding("through the pipe");
  ASSERT_GE(pipeEnd, 0);
  std::string bytes;
  FileFacts facts;
  const FileResult read = ReadFileContents(GetParam().prefix + std::to_string(pipeEnd), bytes,
                                           {.regularOnly = false}, &facts);
  close(pipeEnd);
  EXPECT_TRUE(read.Ok()) << read.error;
  EXPECT_EQ(bytes, "through the pipe");
  EXPECT_EQ(facts.size, 16);
}

TEST_P(HandleReadTest, ReadingOnlyRegularFilesRefusesThePipe) {
  const int pipeEnd = PipeHolding("x");
  ASSERT_GE(pipeEnd, 0);
  std::string bytes;
  const FileResult read =
      ReadFileContents(GetParam().prefix + std::to_string(pipeEnd), bytes, {.regularOnly = true});
  close(pipeEnd);
  EXPECT_EQ(read.failedStep, FileStep::Open);
  EXPECT_EQ(read.error, NotRegularFileError);
  EXPECT_EQ(bytes, "");
}

INSTANTIATE_TEST_SUITE_P(Handles, HandleReadTest, testing::ValuesIn(HandleCases),
                         [](const testing::TestParamInfo<HandleCase>& info) {
                           return std::string(info.param.name);
                         });

struct DirectoryNameCase {
  const char* name;
  const char* path;  // below the scratch directory
  int error;
};

void PrintTo(const DirectoryNameCase& value, std::ostream* out) { *out << value.name; }

constexpr DirectoryNameCase DirectoryNameCases[] = {
    {"TrailingSlashOnAFile", "/t.tbl/", ENOTDIR},
    {"TrailingSlashOnADirectory", "/d/", EISDIR},
    {"Dot", "/.", EISDIR},
    {"DotDot", "/d/..", EISDIR},
    {"ADirectory", "/d", EISDIR},
    {"AFifoAmongRegularOnes", "/fifo", NotRegularFileError},
};

class DirectoryNameTest : public ReadByNameTest,
                          public testing::WithParamInterface<DirectoryNameCase> {};

TEST_P(DirectoryNameTest, IsToldWithoutAReadOrAWait) {
  fs::create_directory(directory + "/d");
  ASSERT_EQ(mkfifo((directory + "/fifo").c_str(), 0600), 0);
  std::string bytes;
  const FileResult read = ReadFileContents(directory + GetParam().path, bytes, {});
  EXPECT_EQ(read.failedStep, FileStep::Open);
  EXPECT_EQ(read.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Names, DirectoryNameTest, testing::ValuesIn(DirectoryNameCases),
                         [](const testing::TestParamInfo<DirectoryNameCase>& info) {
                           return std::string(info.param.name);
                         });

// Refused on the way, the pin names the file the user's own link leads to, not the link.
TEST_F(ReadByNameTest, AFailureOnTheWayNamesWhereTheLinksLed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  fs::create_directories(directory + "/real");
  fs::create_directory_symlink(directory + "/real", directory + "/theirs");
  ASSERT_EQ(lchown((directory + "/theirs").c_str(), NobodyId, NobodyId), 0);
  fs::create_directory(directory + "/mine");
  fs::create_symlink(directory + "/theirs/t.tbl", directory + "/mine/mnemo.tbl");
  PinnedFile pin;
  const FileResult pinned = PinFile(directory + "/mine/mnemo.tbl", pin, false);
  EXPECT_EQ(pinned.error, OthersLinkError);
  EXPECT_EQ(pin.path, directory + "/theirs/t.tbl");
  ReleasePin(pin);
  std::string bytes;
  EXPECT_EQ(ReadFileContents(directory + "/mine/mnemo.tbl", bytes, {}).error, OthersLinkError);
}

// Another user's link swapped in at the name between the walk's look and the open, over and
// over, is never followed: every read gets the plain file, or is refused.
TEST_F(ReadByNameTest, ALinkSwappedInAfterTheWalkIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  std::ofstream(directory + "/secret") << "TOPSECRET";
  fs::create_directory(directory + "/d");
  std::ofstream(directory + "/d/f") << "plain";
  fs::create_symlink(directory + "/secret", directory + "/d/l");
  ASSERT_EQ(lchown((directory + "/d/l").c_str(), NobodyId, NobodyId), 0);
  const int place = open((directory + "/d").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(place, 0);
  const pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    for (;;) renameat2(place, "f", place, "l", RENAME_EXCHANGE);
  }
  int leaks = 0, plain = 0;
  for (int attempt = 0; attempt < 3000; ++attempt) {
    std::string bytes;
    if (ReadFileContents(directory + "/d/f", bytes, {}).Ok()) {
      leaks += bytes.find("TOPSECRET") != std::string::npos ? 1 : 0;
      plain += bytes == "plain" ? 1 : 0;
    }
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  close(place);
  EXPECT_EQ(leaks, 0);
  EXPECT_GT(plain, 0) << "the plain file was never read: the swap raced nothing";
}

// The child's path reaches the directory pinned, wherever it has been moved, and the pin
// read through it names the file where it now stands.
TEST_F(ReadByNameTest, AChildsPathHoldsTheDirectoryPinned) {
  fs::create_directory(directory + "/d");
  std::ofstream(directory + "/d/t.tbl") << "pinned";
  PinnedFile pin;
  ASSERT_TRUE(PinFile(directory + "/d/t.tbl", pin, false).Ok());
  ChildPath child = PathForChild(pin);
  ASSERT_GE(child.handed, 3);
  EXPECT_EQ(fcntl(child.handed, F_GETFD) & FD_CLOEXEC, 0) << "the child would not get it";
  EXPECT_EQ(child.path, "/proc/self/fd/" + std::to_string(child.handed) + "/t.tbl");
  fs::rename(directory + "/d", directory + "/moved");
  fs::create_directory(directory + "/d");
  std::ofstream(directory + "/d/t.tbl") << "swapped in";
  PinnedFile again;
  ASSERT_TRUE(PinFile(child.path, again, false).Ok());
  std::string bytes;
  ASSERT_TRUE(ReadPinnedFile(again, bytes, 100).Ok());
  EXPECT_EQ(bytes, "pinned");
  EXPECT_EQ(again.path, directory + "/moved/t.tbl");
  ReleasePin(again);
  ReleaseChildPath(child);
  EXPECT_EQ(child.handed, -1);
  ReleasePin(pin);
}

}  // namespace
