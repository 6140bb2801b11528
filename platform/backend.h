#pragma once
// What a display backend supplies to the platform layer: the real terminal, or the test
// backend. Only the platform layer and the program's entry install one.
#include <string>
#include <string_view>

struct DisplayBackend {
  // Show the emulated screen and cursor (a backend sends only what changed).
  void (*present)();
  // Wait until a key or a Ctrl-Break arrives or the time passes (-1: no limit), delivering
  // keys with PushKey and breaks with SignalBreak. 0 only gathers input already there.
  void (*waitForInput)(int milliseconds);
  // Sound 440 Hz for 100 ms.
  void (*tone)();
  // Console text before the program first clears the screen, at the terminal's own cursor:
  // UTF-8 with no control but CR and LF, sent as it is.
  void (*writePlainText)(std::string_view text);
  // The first clear of the screen: from now on the emulated screen is what is shown.
  void (*takeScreen)();
  // Restore the display and end the process with the exit code; never returns.
  void (*exit)(int exitCode);
  // The running program's own path.
  std::string (*executablePath)();
  // The full path of the file the session edits, once it has loaded (a terminal shows it in
  // its window title).
  void (*showEditedFile)(const std::string& fullPath);
};

void InstallBackend(const DisplayBackend& backend);
const DisplayBackend& Backend();
