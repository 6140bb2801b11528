// A save killed at any moment leaves one complete table, never a mix or a short file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "shell/outside_change.h"
#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/test_backend.h"
#include "shell_fixture.h"

namespace {

constexpr int Rounds = 80;

// What a killed save can leave: its temporary file, named after the table.
bool IsTemporaryName(const std::string& name) {
  // Only the prefix and the total length are compared; the six X stand for characters that differ
  // from save to save.
  return name.rfind(".mnemo.tbl.", 0) == 0 && name.size() == std::string(".mnemo.tbl.XXXXXX").size();
}

using TableSaveKillTest = ShellTest;

TEST_F(TableSaveKillTest, EveryKillLeavesOneWholeTable) {
  const std::string first = PatternImage(1);
  const std::string second = PatternImage(2);
  WriteAndLoadTable(first);
  // The fixed seed repeats the same delays on each run, though where a kill strikes still depends
  // on scheduling.
  std::mt19937 random(12345);
  // From 0 to 20 milliseconds, so that some kills may come before the first save and others in the
  // middle of a later one.
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  int firstSeen = 0;
  int secondSeen = 0;
  int leftovers = 0;
  for (int round = 0; round < Rounds; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no end of its own, so RunUntilExit comes back only if the load or a save
      // ended the program.
      RunUntilExit([] {
        LoadTableFile();  // whatever the last round left is what this run read
        for (int save = 0;; ++save) {
          // Even saves write pattern 2 and odd ones pattern 1, so consecutive saves differ and a
          // mix of the two would match neither.
          SetStoreImage(PatternImage(save % 2 == 0 ? 2 : 1));
          SaveTableFile();
          // Makes the table just saved the one that the next save compares with. Otherwise that
          // save could take the file for one changed by others and keep a copy under a name that
          // the check below rejects.
          RememberLoadedTable(TableFileSize);
        }
      });
      // _exit leaves without running the exit handlers and flushing the output buffers inherited
      // from the test process.
      _exit(3);  // a save failed
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // kill also succeeds on a child that has ended but has not been waited for, so only the wait
    // status tells a real kill from an exit with 3.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

    const std::string content = ReadWholeFile(TablePath());
    ASSERT_TRUE(content == first || content == second)
        << "round " << round << ": " << content.size() << " bytes, neither table";
    (content == first ? firstSeen : secondSeen) += 1;
    for (const std::string& name : DirectoryEntries()) {
      if (name == "mnemo.tbl") continue;
      ASSERT_TRUE(IsTemporaryName(name)) << "unexpected file " << name;
      ++leftovers;
      // Removed so that each round counts only the leftovers of its own kill.
      ASSERT_EQ(unlink((directory + "/" + name).c_str()), 0);
    }
  }
  // The file starts as the first table, so the second can appear only through a completed save.
  // Without this check the test would pass even if every kill came too early.
  EXPECT_GT(secondSeen, 0) << "no save completed before any kill";
  std::printf("kills leaving the first table %d, the second %d; temporary files left %d\n", firstSeen,
              secondSeen, leftovers);
}

}  // namespace
