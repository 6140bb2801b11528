#pragma once
// One program run in the emulated terminal, measured step by step: each step sends keys,
// waits until the screen shows its outcome, and records the bytes the program sent against
// the fewest bytes the change of screen needs. A step that cannot run is recorded with its
// reason, and so is every later one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/screen_cost.h"
#include "harness/vterm_terminal.h"
#include "support/editor_session.h"

struct StepFigures {
  std::string name;
  bool ran = false;
  std::string reason;  // when it did not run
  long sentBytes = 0;
  long fewestBytes = 0;
  long fewestWithoutScrolling = 0;  // the bound of a writer that never scrolls
  int changedCells = 0;
  double milliseconds = 0;  // from the first key to the outcome on screen
};

struct PasteFigures {
  bool ran = false;
  std::string reason;
  double cpuMilliseconds = 0;
  int tones = 0;
  long sentBytes = 0;
};

struct WaitFigures {
  bool ran = false;
  std::string reason;
  double cpuMilliseconds = 0;
  long sentBytes = 0;
};

using ScreenTest = std::function<bool(const e2e::VtermTerminal&)>;

struct TerminalSession {
  std::unique_ptr<e2e::VtermTerminal> terminal;
  // A program that waits for keys on a timer of its own (vim's updatetime) is awaited by a
  // spell of silence; the editor, until it waits for input again.
  bool awaitedBySilence = false;
  BoundWays ways;  // what the terminal type has, for the bound
  Pen pen;
  ShownScreen shownBeforeStart;  // what the terminal showed before the program drew
  std::string brokenReason;  // set once a step failed: later steps do not run
  double launchMilliseconds = 0;
};

// Starts the program and waits for its first complete frame (ready); the start-up is
// recorded as a step.
StepFigures LaunchSession(TerminalSession& session, const e2e::LaunchOptions& options, const ScreenTest& ready,
                          std::string_view readyText, int timeoutMs = 10000);

// Sends keys and waits for the outcome; a null outcome waits for any visible change.
StepFigures RunStep(TerminalSession& session, std::string_view name, std::string_view keys,
                    const ScreenTest& outcome = nullptr, std::string_view outcomeText = "a change of screen",
                    int timeoutMs = 5000);
// The same keys one at a time, each waiting for its change; the figures are the sums.
StepFigures RunKeysOneByOne(TerminalSession& session, std::string_view name, const std::vector<std::string>& keys);
// Sends keys that must not change anything and counts what is sent until the program waits.
StepFigures RunQuietStep(TerminalSession& session, std::string_view name, std::string_view keys);
// A step of the editor's session script, run as the script says.
StepFigures RunSessionStep(TerminalSession& session, const e2e::SessionStep& step);
// Until the program waits for the next key (or a spell of silence, see awaitedBySilence).
void AwaitProgram(TerminalSession& session);

// CPU time per key over count keys, cycling through keys, each sent when the screen shows
// the one before; negative (with reason) when it cannot run.
double MeasureKeysAwaited(TerminalSession& session, const std::vector<std::string>& keys, int count,
                          std::string& reason);
// CPU time per key over bursts of burst keys, each burst sent in one write once the program
// is quiet.
double MeasureBursts(TerminalSession& session, const std::vector<std::string>& keys, int burst, int bursts,
                     std::string& reason);
// Sends bytes as fast as the terminal takes them, then waits until done holds (null: no
// test) and the program has gone idle: its CPU time and the tones over the stretch.
PasteFigures MeasurePaste(TerminalSession& session, std::string_view bytes, const ScreenTest& done,
                          int timeoutMs = 60000);
// CPU time and bytes while the program waits milliseconds for a key.
WaitFigures MeasureWaiting(TerminalSession& session, int milliseconds);

ScreenTest ShowsText(std::string text);
