/*
 * Connects the program to a real terminal: it checks the streams, sets up modes, signals, display
 * and input in turn, and last registers the functions the rest of the program calls.
 */
#include "platform/terminal_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/screen_renderer.h"
#include "platform/terminal_display.h"
#include "platform/terminal_input.h"
#include "platform/terminal_mode.h"

namespace {

[[noreturn]] void LeaveTerminal(int exitCode) {
  // Has to come first, since std::exit does not return.
  FinishTerminalDisplay();
  std::exit(exitCode);
}

bool IsLinuxConsole() {
  const char* term = std::getenv("TERM");
  // Only the prefix counts, so linux-16color matches too.
  return term != nullptr && std::strncmp(term, "linux", 5) == 0;
}

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void InstallTerminalBackend() {
  // Tested before raw mode, so a refusal leaves the terminal's settings alone.
  if (!StandardStreamsAreTerminal()) {
    std::fputs("mnemo: standard input and output must be a terminal\n", stderr);
    std::exit(1);
  }
  const bool linuxConsole = IsLinuxConsole();
  EnterRawMode();
  InstallTerminalSignals();
  StartTerminalDisplay(linuxConsole,
                       LocaleIsUtf8(Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG")));
  StartTerminalInput(linuxConsole);
  InstallBackend({PresentTerminalScreen, WaitForTerminalInput, SoundTerminalTone,
                  WriteTerminalPlainText, TakeTerminalScreen, LeaveTerminal, ProcessExecutablePath});
}
