#pragma once
// What the emulated PC's screen, console and keyboard need from a display: the real
// terminal, or the scripted one of the tests. Only a program's entry (or a test) installs
// one.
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
};

void InstallDisplayBackend(const DisplayBackend& backend);
const DisplayBackend& Display();
