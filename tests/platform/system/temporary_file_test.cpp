// A signal that ends the program in the middle of a save takes the save's temporary file
// with it: the handler removes what is held, and nothing else.
#include "platform/system/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "file_faults.h"
#include "file_layout.h"
#include "platform/system/pinned_file.h"
#include "platform/system/signal_handlers.h"
#include "tests/support/file_contents.h"
#include "tests/support/scratch_directory.h"

namespace {

// As the editor's handler of an ending signal: what is held goes, then the signal ends the
// process by its default action.
void EndAsTheEditorDoes(int signalNumber) {
  RemoveTemporaryOnSignal();
  SetSignalHandling(signalNumber, {.handler = SIG_DFL});
  raise(signalNumber);
}

struct SignalCase {
  const char* name;
  FileFault fault;    // where SIGTERM comes
  const char* files;  // afterwards
};

void PrintTo(const SignalCase& shape, std::ostream* out) { *out << shape.name; }

using enum FileCall;

const SignalCase SignalCases[] = {
    // Signals are held back while the file is made, so that it is held once it is there.
    {"WhileTheNewFileIsMade", {Openat, 1, RaiseSignal}, "t.tbl=old(same node)"},
    {"WhileItIsWritten", {Pwrite, 1, RaiseSignal}, "t.tbl=old(same node)"},
    {"WhileItsBitsAreGiven", {Fchmod, 1, RaiseSignal}, "t.tbl=old(same node)"},
    {"WhileItIsFlushed", {Fsync, 1, RaiseSignal}, "t.tbl=old(same node)"},
    // Held back through the rename: the new table is in place, and no name is removed.
    {"WhileItIsRenamed", {Renameat, 1, RaiseSignal}, "t.tbl=new(new node)"},
    {"WhileTheDirectoryIsFlushed", {Fsync, 2, RaiseSignal}, "t.tbl=new(new node)"},
};

class SignalCaseTest : public testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    directory = MakeScratchDirectory("signal-save");
    ASSERT_FALSE(directory.empty());
  }
  void TearDown() override { RemoveScratchDirectory(directory); }
  std::string directory;
};

TEST_P(SignalCaseTest, LeavesNoTemporaryFile) {
  const SignalCase& shape = GetParam();
  const std::string table = directory + "/t.tbl";
  ASSERT_TRUE(WriteWholeFile(table, OldBytes()));
  struct stat loaded;
  ASSERT_EQ(stat(table.c_str(), &loaded), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetSignalHandling(SIGTERM, {.handler = EndAsTheEditorDoes, .blockAll = true});
    PinnedFile pin;
    if (!PinFile(table, pin, false).Ok()) _exit(3);
    const InjectedFileFaults faults({shape.fault});
    ReplacePinnedContents(pin, NewBytes());
    _exit(4);  // the signal did not end it
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_EQ(DescribeDirectory(directory, "t.tbl", loaded.st_ino), shape.files);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalCaseTest, testing::ValuesIn(SignalCases),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// Outside a save nothing is held, and the handler's call removes nothing.
TEST(TemporaryFileTest, NothingHeldRemovesNothing) {
  const std::string directory = MakeScratchDirectory("temporary");
  ASSERT_FALSE(directory.empty());
  const std::string name = TemporaryNameFor("t.tbl");
  ASSERT_TRUE(IsTemporaryNameOf(name, "t.tbl"));
  const int handle = open(directory.c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(handle, 0);
  const int file = CreateTemporaryFile(handle, name);
  ASSERT_GE(file, 0);
  close(file);
  ASSERT_TRUE(RenameTemporaryFile(handle, "t.tbl"));
  ASSERT_TRUE(WriteWholeFile(directory + "/" + name, "someone else's"));
  RemoveTemporaryOnSignal();
  EXPECT_EQ(DescribeDirectory(directory, "t.tbl", 0), ".t.tbl.*=14B t.tbl=0B(new node)");
  close(handle);
  RemoveScratchDirectory(directory);
}

}  // namespace
