// A save killed at any moment leaves one complete table, never a mix or a short file; the
// temporary file a kill leaves goes with the next save after a load.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <random>
#include <string>
#include <thread>

#include "shell/outside_change.h"
#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/test_backend.h"
#include "tests/support/load_clock.h"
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
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
  int firstSeen = 0;
  int secondSeen = 0;
  int leftovers = 0;
  for (int round = 0; round < Rounds; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RunUntilExit([] {
        LoadTableFile();  // whatever the last round left is what this run read
        for (int save = 0;; ++save) {
          SetStoreImage(PatternImage(save % 2 == 0 ? 2 : 1));
          SaveTableFile();
          RememberLoadedTable(TableFileSize);
        }
      });
      _exit(3);  // a save failed
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;

    const std::string content = ReadWholeFile(TablePath());
    ASSERT_TRUE(content == first || content == second)
        << "round " << round << ": " << content.size() << " bytes, neither table";
    (content == first ? firstSeen : secondSeen) += 1;
    // Each run's first save removes what an earlier run left, so one is there at most.
    int left = 0;
    for (const std::string& name : DirectoryEntries()) {
      if (name == "mnemo.tbl") continue;
      ASSERT_TRUE(IsTemporaryName(name)) << "unexpected file " << name;
      ++left;
    }
    ASSERT_LE(left, 1) << "round " << round << ": temporary files of earlier runs were left";
    leftovers += left;
    if (left > 0) WaitUntilTheLoadClockPasses();  // so that the next run's load comes after it
  }
  EXPECT_GT(secondSeen, 0) << "no save completed before any kill";
  // A run that is not killed leaves the table alone.
  ASSERT_EQ(RunUntilExit([] {
              LoadTableFile();
              SetStoreImage(PatternImage(3));
              SaveTableFile();
            }),
            -1);
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
  std::printf("kills leaving the first table %d, the second %d; temporary files found after a kill %d\n", firstSeen,
              secondSeen, leftovers);
}

}  // namespace
