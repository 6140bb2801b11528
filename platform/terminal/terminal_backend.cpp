#include "platform/terminal/terminal_backend.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/emulated_pc/display_backend.h"
#include "platform/system/files.h"
#include "platform/system/host.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_mode.h"

namespace {

[[noreturn]] void LeaveTerminal(int exitCode) {
  FinishTerminalDisplay();
  std::exit(exitCode);
}

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool TermStartsWith(std::string_view prefix) {
  return std::string_view(Variable("TERM")).starts_with(prefix);
}

bool TermStartsWithAny(std::span<const std::string_view> prefixes) {
  for (const std::string_view prefix : prefixes) {
    if (TermStartsWith(prefix)) return true;
  }
  return false;
}

// Terminal types that take no window title: the Linux console has none and may print the
// string as text; a dumb terminal takes no control strings at all.
constexpr std::string_view UntitledTerminals[] = {"linux", "dumb"};

// Terminal types without a VT220's insert and delete line or erase character: rows that
// moved are drawn again.
constexpr std::string_view UneditingTerminals[] = {"vt52", "vt100", "ansi", "dumb"};

}  // namespace

void InstallTerminalBackend() {
  if (!StandardStreamsAreTerminal()) {
    std::fputs("mnemo: standard input and output must be a terminal\n", stderr);
    std::exit(1);
  }
  const bool linuxConsole = TermStartsWith("linux");
  EnterRawMode();
  InstallTerminalSignals();
  StartTerminalDisplay(
      {.linuxConsole = linuxConsole,
       .utf8Locale = LocaleIsUtf8(Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG")),
       .windowTitle = !TermStartsWithAny(UntitledTerminals),
       .editing = !TermStartsWithAny(UneditingTerminals)});
  StartTerminalInput(linuxConsole);
  InstallDisplayBackend({PresentTerminalScreen, WaitForTerminalInput, SoundTerminalTone,
                         WriteTerminalPlainText, TakeTerminalScreen});
  InstallHostBackend({LeaveTerminal, ProcessExecutablePath, ShowTerminalTitle});
}
