#include <cstdio>

#include "platform/system/ending_signal.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/terminal_mode.h"
#include "shell/program.h"

int main(int argc, char**) {
  // The editor edits the table beside itself; a file named here would not be the one edited.
  if (argc > 1) {
    std::fputs("mnemo: no arguments are taken; to edit a table elsewhere: mnemo-table edit FILE\n", stderr);
    return 2;
  }
  EndOnAllocationFailure("mnemo: out of memory\n", RestoreTerminal);
  InstallTerminalBackend();
  RunProgram();
}
