// An allocation that cannot be had ends the program as an ending signal does: the session's
// tables kept first and a save's temporary file removed, then the terminal given back, then
// one line and exit status 1.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/ending_signal.h"
#include "platform/system/temporary_file.h"
#include "tests/support/scratch_directory.h"

namespace {

// The pipe's write end, set in the child before either hook can run; the parent's copy stays -1.
int reportTo = -1;

// Writes straight to the descriptor, with no buffer and no allocation, because it is called after
// an allocation has already failed.
void Report(const char* what) { (void)!write(reportTo, what, std::char_traits<char>::length(what)); }
void KeepTables() { Report("kept;"); }
void GiveBackTerminal() { Report("given back;"); }

TEST(AllocationFailure, KeepsTheTablesGivesTheTerminalBackAndEndsWithOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator reports a failed allocation itself";
#endif
  const std::string directory = MakeScratchDirectory("allocation");
  ASSERT_NE(directory, "");
  const std::string temporary = directory + "/.t.tbl.ABCDEF";
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    reportTo = pipeEnds[1];
    // Standard error joins the same pipe, so a single string shows both what was reported and in
    // which order.
    dup2(pipeEnds[1], STDERR_FILENO);
    SetEndingSignalHook(KeepTables);
    EndOnAllocationFailure("test: out of memory\n", GiveBackTerminal);
    const int place = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // Status 5 marks a failed setup, apart from the expected 1 and from the 3 or 4 of an
    // allocation that went through.
    if (place < 0 || CreateTemporaryFile(place, ".t.tbl.ABCDEF") < 0) _exit(5);
    // 512 << 20 is 512 MiB of address space, while the vector asks for 1 << 34 bytes, which is 16
    // GiB.
    const rlimit limit = {512L << 20, 512L << 20};
    setrlimit(RLIMIT_AS, &limit);
    std::vector<char> tooMuch(std::size_t{1} << 34);
    _exit(tooMuch.empty() ? 3 : 4);  // not reached
  }
  // The parent's write end must go first, or the read loop would never see the end of the pipe
  // once the child has exited.
  close(pipeEnds[1]);
  std::string told;
  char buffer[256];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) told.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(told, "kept;given back;test: out of memory\n");
  EXPECT_NE(access(temporary.c_str(), F_OK), 0) << "the save's temporary file was left";
  RemoveScratchDirectory(directory);
}

}  // namespace
