// The restore of the terminal, in a child on a pseudo-terminal whose output is suspended,
// so that the restore's own write blocks: a signal arriving then waits until the text and
// the settings are back, and the terminal is never left raw.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/terminal/terminal_mode.h"
#include "tests/support/pseudo_terminal.h"

namespace {

TEST(TerminalRestore, ASignalDuringTheRestoreWaitsForIt) {
  PseudoTerminal terminal;
  ASSERT_GE(terminal.slave, 0);
  termios before;
  ASSERT_EQ(tcgetattr(terminal.slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(tcflow(terminal.slave, TCOOFF), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(terminal.slave, STDIN_FILENO);
    dup2(terminal.slave, STDOUT_FILENO);
    if (!EnterRawMode()) _exit(2);
    InstallTerminalSignals();
    SetRestoreText("\x1B[0mthe restore text");
    (void)!write(ready[1], "r", 1);
    RestoreTerminal();  // waits for the output to go on
    for (;;) pause();   // the hang-up ends it
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(kill(child, SIGHUP), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "ended before its restore was written";
  ASSERT_EQ(tcflow(terminal.slave, TCOON), 0);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "status " << status;
  termios after;
  ASSERT_EQ(tcgetattr(terminal.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag) << "the terminal was left raw";
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  char shown[256];
  fcntl(terminal.master, F_SETFL, O_NONBLOCK);
  const ssize_t count = read(terminal.master, shown, sizeof shown);
  EXPECT_EQ(std::string(shown, count > 0 ? static_cast<std::size_t>(count) : 0), "\x1B[0mthe restore text");
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
