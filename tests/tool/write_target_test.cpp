// The writing commands resolve their target once and write only a regular file or a new
// one: never through a dangling link, never leaving a temporary file or a part of a table.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"
#include "tool_fixture.h"

namespace {

// The tool under a file size limit too small for a table, with SIGXFSZ ignored, so that the
// write fails with an error.
std::vector<std::string> UnderFileSizeLimit(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"sh", "-c", "ulimit -f 2 && trap '' XFSZ && exec \"$0\" \"$@\"", ToolPath()});
  return arguments;
}

struct TargetCase {
  const char* name;
  // Beside l.txt, a listing of PatternImage(2); false where the machine does not allow it.
  bool (*layout)(const std::string& directory);
  std::vector<std::string> command;
  bool limited;  // under the file size limit
  int code;
  const char* err;
  std::set<std::string> names;  // afterwards
  const char* file;             // the name to look at afterwards
  std::string content;          // its bytes, or "<missing>"
};

void PrintTo(const TargetCase& shape, std::ostream* out) { *out << shape.name; }

bool DanglingLink(const std::string& directory) { return symlink("missing.tbl", (directory + "/t.tbl").c_str()) == 0; }
bool DanglingChain(const std::string& directory) {
  return symlink("hop", (directory + "/t.tbl").c_str()) == 0 && symlink("missing.tbl", (directory + "/hop").c_str()) == 0;
}
bool WriteOldTable(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  return static_cast<bool>(file << PatternImage(1));
}
// A link that the user nobody made, to a table of the caller's.
bool OthersLink(const std::string& directory) {
  const std::string link = directory + "/t.tbl";
  return WriteOldTable(directory + "/real.tbl") && symlink("real.tbl", link.c_str()) == 0 &&
         lchown(link.c_str(), NobodyId, NobodyId) == 0 && geteuid() != NobodyId;
}
// A directory on the way that is the user nobody's link.
bool OthersDirectoryLink(const std::string& directory) {
  const std::string link = directory + "/sub";
  return mkdir((directory + "/real").c_str(), 0755) == 0 && WriteOldTable(directory + "/real/t.tbl") &&
         symlink("real", link.c_str()) == 0 && lchown(link.c_str(), NobodyId, NobodyId) == 0 && geteuid() != NobodyId;
}
bool OldTable(const std::string& directory) { return WriteOldTable(directory + "/t.tbl"); }
bool Nothing(const std::string&) { return true; }

constexpr const char* Dangling = "mnemo-table: cannot write t.tbl: Not writing through a dangling symbolic link\n";

const TargetCase TargetCases[] = {
    {"LoadRefusesADanglingLink", DanglingLink, {"load", "l.txt", "t.tbl"}, false, 1, Dangling,
     {"l.txt", "t.tbl"}, "missing.tbl", "<missing>"},
    {"NewForceRefusesADanglingLink", DanglingLink, {"new", "--force", "t.tbl"}, false, 1, Dangling,
     {"l.txt", "t.tbl"}, "missing.tbl", "<missing>"},
    {"NewForceRefusesADanglingChain", DanglingChain, {"new", "--force", "t.tbl"}, false, 1, Dangling,
     {"hop", "l.txt", "t.tbl"}, "missing.tbl", "<missing>"},
    {"LoadRefusesAnotherUsersLink", OthersLink, {"load", "l.txt", "t.tbl"}, false, 1,
     "mnemo-table: cannot write t.tbl: Not following a symbolic link of another user\n", {"l.txt", "real.tbl", "t.tbl"},
     "real.tbl", PatternImage(1)},
    {"LoadRefusesAnotherUsersLinkOnTheWay", OthersDirectoryLink, {"load", "l.txt", "sub/t.tbl"}, false, 1,
     "mnemo-table: cannot write sub/t.tbl: Not following a symbolic link of another user\n", {"l.txt", "real", "sub"},
     "real/t.tbl", PatternImage(1)},
    {"NewUnderAFileSizeLimitLeavesNoFile", Nothing, {"new", "t.tbl"}, true, 1,
     "mnemo-table: cannot create t.tbl: File too large\n", {"l.txt"}, "t.tbl", "<missing>"},
    {"NewForceUnderAFileSizeLimitLeavesTheOldFile", OldTable, {"new", "--force", "t.tbl"}, true, 1,
     "mnemo-table: cannot write t.tbl: File too large\n", {"l.txt", "t.tbl"}, "t.tbl", PatternImage(1)},
    {"LoadUnderAFileSizeLimitLeavesTheOldFile", OldTable, {"load", "l.txt", "t.tbl"}, true, 1,
     "mnemo-table: cannot write t.tbl: File too large\n", {"l.txt", "t.tbl"}, "t.tbl", PatternImage(1)},
    {"LoadUnderAFileSizeLimitCreatesNothing", Nothing, {"load", "l.txt", "t.tbl"}, true, 1,
     "mnemo-table: cannot write t.tbl: File too large\n", {"l.txt"}, "t.tbl", "<missing>"},
};

class WriteTargetTest : public ToolTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(WriteTargetTest, WritesOnlyWhatItMay) {
  const TargetCase& shape = GetParam();
  WriteFile("l.txt", ListingOf(PatternImage(2)));
  if (!shape.layout(directory)) GTEST_SKIP() << "not allowed here: needs root to give a link to another user";
  std::vector<std::string> command = shape.command;
  if (shape.limited) command = UnderFileSizeLimit(command);
  const RunResult result = shape.limited ? RunProgram(command, {.directory = directory}) : Tool(command);
  EXPECT_EQ(result.code, shape.code);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, shape.err);
  EXPECT_EQ(Names(), shape.names);
  EXPECT_EQ(ReadFile(shape.file), shape.content);
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteTargetTest, ::testing::ValuesIn(TargetCases),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

// Root loads into a hard-linked table (so the write goes in place) in a directory nobody
// owns, while nobody keeps exchanging the table's name with a link to root's file. Whatever
// the timing, root's file is never written.
TEST_F(ToolTest, LoadWhileTheNameIsSwappedNeverWritesThroughTheLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  const std::string others = MakeScratchDirectory("victims");
  ASSERT_NE(others, "");
  const std::string victim = others + "/victim";
  const std::string victimBytes = "root's own";
  ASSERT_TRUE(RunProgram({"sh", "-c", "printf %s \"$0\" > \"$1\"", victimBytes, victim}, {}).code == 0);
  WriteFile("t.tbl", PatternImage(1));
  WriteFile("l.txt", ListingOf(PatternImage(2)));
  ASSERT_EQ(link(PathOf("t.tbl").c_str(), PathOf("other.tbl").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), PathOf(".l").c_str()), 0);
  // The link is the other user's, as one they made would be.
  ASSERT_EQ(lchown(PathOf(".l").c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(chown(directory.c_str(), NobodyId, NobodyId), 0);
  const pid_t swapper = fork();
  if (swapper == 0) {
    if (!BecomeNobody()) _exit(1);
    for (;;) renameat2(AT_FDCWD, PathOf(".l").c_str(), AT_FDCWD, PathOf("t.tbl").c_str(), RENAME_EXCHANGE);
  }
  int failed = 0;
  for (int run = 0; run < 100; ++run) failed += Tool({"load", "l.txt", "t.tbl"}).code != 0;
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  std::printf("loads refused while the name was a link: %d of 100\n", failed);
  EXPECT_EQ(RunProgram({"cat", victim}, {}).out, victimBytes);
  RemoveScratchDirectory(others);
  // Each load wrote the table read or a new file in its place, and left nothing else.
  const std::set<std::string> names = Names();
  EXPECT_EQ(names, (std::set<std::string>{".l", "l.txt", "other.tbl", "t.tbl"}));
}

}  // namespace
