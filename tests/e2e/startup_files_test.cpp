// What the program finds at its table's place, and where it finds its own directory: a
// special file is refused at once, and a directory too deep for one path still leads to
// the program's own table, never to another.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "harness/sandbox.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_restored.h"

namespace e2e {
namespace {

struct SpecialFile {
  const char* name;
  bool (*make)(const Sandbox& box);
  const char* named;  // the file the message names: a link's target
};

void PrintTo(const SpecialFile& value, std::ostream* out) { *out << value.name; }

const SpecialFile SpecialFiles[] = {
    {"Fifo", [](const Sandbox& box) { return mkfifo(box.PathOf("mnemo.tbl").c_str(), 0644) == 0; }, "mnemo.tbl"},
    {"LinkToADeviceNode",
     [](const Sandbox& box) {
       return mknod(box.PathOf("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 &&
              symlink("zero", box.PathOf("mnemo.tbl").c_str()) == 0;
     },
     "zero"},
};

class SpecialTableFile : public testing::TestWithParam<SpecialFile> {};

// Nothing to press: the program ends by itself, where a read would have waited for ever.
TEST_P(SpecialTableFile, IsRefusedAtOnce) {
  MnemoSession session(FixtureTable(), false);
  ASSERT_TRUE(session.SandboxReady());
  if (!GetParam().make(session.Box())) GTEST_SKIP() << "cannot make it here: " << std::strerror(errno);
  ASSERT_TRUE(session.Start(false));
  VtermTerminal& terminal = session.Terminal();
  ExitStatus status = terminal.WaitForExit(3000);
  ASSERT_TRUE(status.finished) << "still waiting: " << terminal.ScreenText();
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(terminal.ScreenContains("Can't open file " + session.Box().PathOf(GetParam().named)))
      << terminal.ScreenText();
  ExpectTerminalRestored(terminal);
  struct stat node;
  ASSERT_EQ(stat(session.TablePath().c_str(), &node), 0);
  EXPECT_FALSE(S_ISREG(node.st_mode)) << "the special file was replaced";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialTableFile, testing::ValuesIn(SpecialFiles),
                         [](const testing::TestParamInfo<SpecialFile>& info) { return info.param.name; });

// A link another user made at the table's name could point anywhere: it is not followed,
// and the table it points to is left as it is.
TEST(StartupFiles, AnotherUsersLinkIsNotFollowed) {
  MnemoSession session(FixtureTable(), false);
  ASSERT_TRUE(session.SandboxReady());
  ASSERT_TRUE(session.Box().WriteFile("real.tbl", FixtureTable()));
  ASSERT_EQ(symlink("real.tbl", session.TablePath().c_str()), 0);
  if (geteuid() == 65534 || lchown(session.TablePath().c_str(), 65534, 65534) != 0)
    GTEST_SKIP() << "cannot give a link to the user nobody here";
  ASSERT_TRUE(session.Start(false));
  VtermTerminal& terminal = session.Terminal();
  ExitStatus status = terminal.WaitForExit(3000);
  ASSERT_TRUE(status.finished) << terminal.ScreenText();
  EXPECT_EQ(status.code, 1);
  EXPECT_TRUE(terminal.ScreenContains("Can't open file " + session.TablePath())) << terminal.ScreenText();
  EXPECT_EQ(session.Box().ReadFile("real.tbl"), FixtureTable());
  ExpectTerminalRestored(terminal);
}

// Makes the directories of a relative path below base one at a time (the system takes no
// longer path whole) and returns a handle on the last.
int MakeDeepDirectories(int base, const std::string& relative) {
  int current = dup(base);
  std::size_t start = 0;
  while (current >= 0 && start < relative.size()) {
    const std::size_t end = relative.find('/', start);
    const std::string name = relative.substr(start, end - start);
    mkdirat(current, name.c_str(), 0755);
    const int next = openat(current, name.c_str(), O_PATH | O_DIRECTORY);
    close(current);
    current = next;
    start = end == std::string::npos ? relative.size() : end + 1;
  }
  return current;
}

bool WriteAt(int directory, const char* name, const std::string& bytes, mode_t mode) {
  const int file = openat(directory, name, O_WRONLY | O_CREAT | O_TRUNC, mode);
  const bool written = file >= 0 && write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (file >= 0) close(file);
  return written;
}

std::string ReadAt(int directory, const char* name) {
  const int file = openat(directory, name, O_RDONLY);
  std::string bytes(8192, '\0');
  const ssize_t got = file >= 0 ? read(file, bytes.data(), bytes.size()) : -1;
  if (file >= 0) close(file);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// The program's whole path is longer than the system reports (so /proc cannot name it),
// while the relative path it is started by is short enough to run.
TEST(ProgramDirectory, DeeperThanOnePathStillFindsItsOwnTable) {
  Sandbox box(MNEMO_BINARY);
  ASSERT_TRUE(box.Ready());
  const std::string start = "start-" + std::string(200, 's');
  std::string deep;
  for (int step = 0; step < 16; ++step) deep += (step ? "/" : "") + std::string(249, 'd');
  ASSERT_EQ(mkdir(box.PathOf(start).c_str(), 0755), 0);
  const int startDirectory = open(box.PathOf(start).c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(startDirectory, 0);
  const int program = MakeDeepDirectories(startDirectory, deep);
  ASSERT_GE(program, 0);
  ASSERT_GT(box.PathOf(start).size() + 1 + deep.size(), 4096u);
  ASSERT_TRUE(WriteAt(program, "mnemo", ReadFileBytes(MNEMO_BINARY), 0755));
  ASSERT_TRUE(WriteAt(program, "mnemo.tbl", FixtureTable(), 0644));
  // The table of the working directory, which the program must not take for its own.
  std::string decoy = FixtureTable();
  SetEntry(decoy, 3, 0, "DECOY", 0);
  ASSERT_TRUE(WriteAt(startDirectory, "mnemo.tbl", decoy, 0644));

  LaunchOptions options;
  options.program = deep + "/mnemo";
  options.directory = box.PathOf(start);
  VtermTerminal terminal(options);
  ASSERT_TRUE(terminal.Started());
  ASSERT_TRUE(terminal.WaitForRowText(1, "Enter Your selection:")) << terminal.ScreenText();
  ASSERT_TRUE(terminal.WaitForIdle()) << terminal.ScreenText();
  terminal.Send("3\r");
  ASSERT_TRUE(terminal.WaitForIdle() && terminal.ScreenContains("Std proc/func names")) << terminal.ScreenText();
  terminal.Send("c");
  ASSERT_TRUE(terminal.WaitForIdle()) << terminal.ScreenText();
  terminal.Send("\x1b");
  ASSERT_TRUE(terminal.WaitForIdle() && terminal.RowText(1).starts_with("Enter Your selection:")) << terminal.ScreenText();
  terminal.Send("0\r");
  ASSERT_TRUE(terminal.WaitForRowText(25, "Update changes? (Y/N)"));
  terminal.Send("Y");
  EXPECT_EQ(terminal.WaitForExit().code, 0) << terminal.ScreenText();
  EXPECT_EQ(ReadAt(program, "mnemo.tbl"), FixtureTableWithStdCleared());
  EXPECT_EQ(ReadAt(startDirectory, "mnemo.tbl"), decoy);
  close(program);
  close(startDirectory);
}

}  // namespace
}  // namespace e2e
