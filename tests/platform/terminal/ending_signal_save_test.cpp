// The editor's handler of an ending signal that comes in the middle of a save: the save's
// temporary file goes before the program dies by the signal, and the table is as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/system/file_calls.h"
#include "platform/system/pinned_file.h"
#include "platform/terminal/terminal_mode.h"
#include "tests/support/file_contents.h"
#include "tests/support/scratch_directory.h"

namespace {

struct EndingCase {
  const char* name;
  int signalNumber;
};

void PrintTo(const EndingCase& shape, std::ostream* out) { *out << shape.name; }

const EndingCase EndingCases[] = {{"HangUp", SIGHUP}, {"Terminate", SIGTERM}, {"UserSignal", SIGUSR1}};

// The signal the flush of the new file raises, as if it came from outside just then.
volatile sig_atomic_t raisedSignal = 0;

class EndingSignalSaveTest : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingSignalSaveTest, RemovesTheTemporaryFileAndEndsByTheSignal) {
  const EndingCase& shape = GetParam();
  const std::string directory = MakeScratchDirectory("ending-save");
  ASSERT_FALSE(directory.empty());
  const std::string table = directory + "/t.tbl";
  ASSERT_TRUE(WriteWholeFile(table, "the old table"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallTerminalSignals();
    PinnedFile pin;
    if (!PinFile(table, pin, false).Ok()) _exit(3);
    raisedSignal = shape.signalNumber;
    fileCalls.fsync = [](int file) {
      raise(raisedSignal);
      return SystemFileCalls.fsync(file);
    };
    ReplacePinnedContents(pin, "the new table");
    _exit(4);  // the signal did not end it
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == shape.signalNumber) << "status " << status;
  EXPECT_EQ(NamesInDirectory(directory), std::set<std::string>{"t.tbl"});
  EXPECT_EQ(ReadWholeFile(table), "the old table");
  RemoveScratchDirectory(directory);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalSaveTest, testing::ValuesIn(EndingCases),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
