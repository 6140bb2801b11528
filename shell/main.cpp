#include "platform/terminal/terminal_backend.h"
#include "shell/program.h"

int main() {
  InstallTerminalBackend();
  RunProgram();
}
