// The input loop in a child on a pseudo-terminal: a key sequence whose rest came while the
// loop was blocked in a write to the terminal (its output suspended) is one key, not an Esc
// ended by the silence timer and the rest typed as keys.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/emulated_pc/display_backend.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_mode.h"
#include "tests/support/pseudo_terminal.h"

namespace {

constexpr int WriteBlockedMs = 300;  // far longer than the silence that ends a sequence

[[noreturn]] void RunInputLoop(int slave, int ready, int result) {
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  if (!EnterRawMode()) _exit(2);
  InstallTerminalSignals();
  StartTerminalInput(false, TerminalKeySequences{});
  InstallDisplayBackend({.present = [] {},
                         .waitForInput = WaitForTerminalInput,
                         .tone = [] {},
                         .writePlainText = [](std::string_view) {},
                         .takeScreen = [] {}});
  (void)!write(ready, "r", 1);
  // The first part of the sequence is there: a continue reported now is handled in the
  // same turn of the loop, and the terminal's modes it writes again wait for the output.
  pollfd keys = {STDIN_FILENO, POLLIN, 0};
  if (poll(&keys, 1, 5000) != 1) _exit(3);
  raise(SIGCONT);
  const KeyCode key = TakeKey();
  (void)!write(result, &key, sizeof key);
  _exit(0);
}

TEST(TerminalInput, ASequenceCompletedDuringABlockedWriteIsOneKey) {
  PseudoTerminal terminal;
  ASSERT_GE(terminal.slave, 0);
  int ready[2];
  int result[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(result), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunInputLoop(terminal.slave, ready[1], result[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(tcflow(terminal.slave, TCOOFF), 0);
  ASSERT_EQ(write(terminal.master, "\x1B[", 2), 2);
  std::this_thread::sleep_for(std::chrono::milliseconds(WriteBlockedMs));
  ASSERT_EQ(write(terminal.master, "B", 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(WriteBlockedMs));
  ASSERT_EQ(tcflow(terminal.slave, TCOON), 0);
  KeyCode key = 0;
  EXPECT_EQ(read(result[0], &key, sizeof key), static_cast<ssize_t>(sizeof key));
  EXPECT_EQ(key, KeyDown) << std::hex << "first key 0x" << key;
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  for (const int end : {ready[0], ready[1], result[0], result[1]}) close(end);
}

}  // namespace
