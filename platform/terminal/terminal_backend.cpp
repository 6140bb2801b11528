/*
 * Wires the terminal in as the program's display and host: it checks the streams, reads the
 * terminal's capabilities, starts mode, signals, display and input in that order, then hands their
 * functions over as callbacks. One capabilities value configures both output and input.
 */
#include "platform/terminal/terminal_backend.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/emulated_pc/display_backend.h"
#include "platform/system/files.h"
#include "platform/system/host.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_mode.h"

namespace {

// The display is finished first because std::exit does not return or unwind the callers' locals.
[[noreturn]] void LeaveTerminal(int exitCode) {
  FinishTerminalDisplay();
  std::exit(exitCode);
}

// Unset becomes empty, as LocaleIsUtf8 expects; a string_view made from a null pointer would be
// undefined behaviour.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void InstallTerminalBackend() {
  // Tested before the terminal is touched, so this exit bypasses LeaveTerminal.
  if (!StandardStreamsAreTerminal()) {
    std::fputs("mnemo: standard input and output must be a terminal\n", stderr);
    std::exit(1);
  }
  // Read before the signals are taken over: the library may look at the terminal's size.
  const TerminalCapabilities terminal = ReadTerminalCapabilities(Variable("TERM"), STDOUT_FILENO);
  EnterRawMode();
  InstallTerminalSignals();
  StartTerminalDisplay(
      {.utf8Locale = LocaleIsUtf8(Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG")), .terminal = terminal});
  StartTerminalInput(terminal.controls.linuxConsole, terminal.keys);
  // Callbacks are matched by position, not by name.
  InstallDisplayBackend({PresentTerminalScreen, WaitForTerminalInput, SoundTerminalTone,
                         WriteTerminalPlainText, TakeTerminalScreen});
  InstallHostBackend({LeaveTerminal, ProcessExecutablePath, ShowTerminalTitle});
}

void ResetTerminal() {
  ResetTerminalMode();
  ResetTerminalDisplay();
  ResetTerminalInput();
}
