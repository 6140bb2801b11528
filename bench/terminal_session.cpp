/*
 * Drives a program in an emulated terminal and turns what it does into figures: bytes sent, the
 * fewest bytes the change of screen needs, changed cells, and elapsed or CPU time. A step captures
 * the screen, sends keys, waits, captures again and compares the two captures. LaunchSession has
 * to come first, since it makes the terminal and keeps the screen from before the start, which the
 * bound of an ending step may use. The session's pen is carried from step to step, so the order of
 * steps affects the bounds. A start-up or step whose outcome does not show sets brokenReason, and
 * Usable then turns later steps and measurements away.
 */
#include "bench/terminal_session.h"

#include <algorithm>
#include <chrono>

#include "bench/fixed_bytes.h"
#include "bench/process_stats.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Polls in 1 ms slices, so times are not rounded to a coarse wait.
bool WaitFor(e2e::VtermTerminal& terminal, const ScreenTest& test, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Asked before the deadline is looked at, so an outcome already on screen counts even with no
    // time left.
    if (test(terminal)) return true;
    // An exit alone does not end the wait: while Pump(0) returns true the loop goes on. Once it
    // returns false, the test's answer is final and the deadline need not be waited out.
    if (terminal.Exited() && !terminal.Pump(0)) return test(terminal);
    if (Clock::now() >= deadline) return false;
    terminal.Pump(1);
  }
}

// A key may move or reshape the cursor without changing a cell, so the cursor counts as a change
// too. It is compared first because a difference there saves capturing the whole screen.
bool Differs(const ShownScreen& before, const e2e::VtermTerminal& terminal) {
  const e2e::CursorState cursor = terminal.Cursor();
  if (cursor.column != before.cursor.column || cursor.row != before.cursor.row ||
      cursor.visible != before.cursor.visible || cursor.shape != before.cursor.shape)
    return true;
  return ChangedCells(before, CaptureScreen(terminal)) > 0;
}

constexpr int QuietMs = 60;
constexpr int AwaitMs = 3000;

// The fewest bytes for a step. When the program has ended, leaving the alternate screen
// (ESC [ ? 1049 l) may bring back what was shown before the start more cheaply.
// With scrolling false the session's pen is left as it was, for the call that follows.
long FewestBytes(TerminalSession& session, const ShownScreen& before, const ShownScreen& after,
                 bool scrolling = true) {
  // Both bounds of a step must start from the same pen, so the call with scrolling false comes
  // first and works on this copy. The other way round it would start from the pen the step ends
  // with.
  Pen unchanged = session.pen;
  Pen& pen = scrolling ? session.pen : unchanged;
  BoundWays ways = session.ways;
  ways.scrolling = scrolling;
  const long direct = FewestUpdateBytes(before, after, pen, ways);
  if (!session.terminal->Exited()) return direct;
  // ESC, [, ?, the four digits of 1049 and l: 1 + 1 + 1 + 4 + 1 = 8 bytes. If the direct update
  // takes 40 bytes and the old screen needs no further change, the result is min(40, 8 + 0) = 8.
  constexpr long LeaveAlternateScreen = 8;
  // This way starts from a default pen of its own; session.pen stays as the direct update left it,
  // whichever of the two is cheaper.
  Pen fresh;
  return std::min(direct,
                  LeaveAlternateScreen + FewestUpdateBytes(session.shownBeforeStart, after, fresh, ways));
}

// The screen before a step whose fixed bytes set the cursor's visibility and shape (the
// start, the end): those are not counted again as changes of screen.
ShownScreen WithCursorOf(ShownScreen before, const ShownScreen& after) {
  // before is a copy, so the caller's capture keeps its own cursor.
  before.cursor.visible = after.cursor.visible;
  before.cursor.shape = after.cursor.shape;
  return before;
}

// ran stays false and the figures stay zero, so a reader must look at ran before taking a zero for
// a result.
StepFigures NotRun(std::string_view name, std::string reason) {
  StepFigures figures;
  figures.name = std::string(name);
  figures.reason = std::move(reason);
  return figures;
}

bool Usable(const TerminalSession& session) { return session.terminal && session.brokenReason.empty(); }

// For sessions that Usable refused. The terminal is tested first because a failed start leaves it
// null with brokenReason empty.
std::string Unusable(const TerminalSession& session) {
  return session.terminal ? "after: " + session.brokenReason : "the program did not start";
}

// The CPU time and the bytes sent over a stretch of the session.
struct Stretch {
  pid_t pid;
  double cpuBefore;
  std::size_t bytesBefore;
};

Stretch BeginStretch(e2e::VtermTerminal& terminal) {
  const pid_t pid = terminal.ProgramId();
  return {pid, CpuMilliseconds(pid), terminal.BytesReceived()};
}

// Negative when /proc gave no figures.
double StretchCpuMilliseconds(const Stretch& stretch) {
  const double cpuAfter = CpuMilliseconds(stretch.pid);
  // Both readings are tested, since the difference alone can hide a missing one: -1 before and 120
  // after would give a plausible 121.
  return stretch.cpuBefore < 0 || cpuAfter < 0 ? -1 : cpuAfter - stretch.cpuBefore;
}

// The stretch's CPU time into cpu; false, with the reason, when /proc gave no figures.
bool StretchCpu(const Stretch& stretch, double& cpu, std::string& reason) {
  // Written on failure too, so cpu then holds -1 and not a time.
  cpu = StretchCpuMilliseconds(stretch);
  if (cpu >= 0) return true;
  reason = "no /proc figures";
  return false;
}

}  // namespace

// Uses the terminal without a null test: call it only after Usable or a successful start.
void AwaitProgram(TerminalSession& session) {
  if (session.awaitedBySilence) {
    session.terminal->Settle(QuietMs, AwaitMs);
  } else {
    session.terminal->WaitForIdle(AwaitMs);
  }
}

StepFigures RunSessionStep(TerminalSession& session, const e2e::SessionStep& step) {
  // Sending key by key takes precedence: changesScreen, endsProgram and shows are not looked at
  // for such a step.
  if (step.sending == e2e::Sending::KeyByKey) return RunKeysOneByOne(session, step.name, step.keys);
  std::string keys;
  for (const std::string& key : step.keys) keys += key;
  // A step that should change nothing has no outcome to wait for; RunStep would run into its
  // timeout and mark the session broken.
  if (!step.changesScreen) return RunQuietStep(session, step.name, keys);
  if (step.endsProgram)
    return RunStep(session, step.name, keys, [](const e2e::VtermTerminal& terminal) { return terminal.Exited(); },
                   "the end of the program");
  if (step.shows.empty()) return RunStep(session, step.name, keys);
  return RunStep(session, step.name, keys, ShowsText(step.shows), "\"" + step.shows + "\"");
}

ScreenTest ShowsText(std::string text) {
  // The test owns its text, so it may outlive the string it was made from.
  return [text = std::move(text)](const e2e::VtermTerminal& terminal) { return terminal.ScreenContains(text); };
}

StepFigures LaunchSession(TerminalSession& session, const e2e::LaunchOptions& options, const ScreenTest& ready,
                          std::string_view readyText, int timeoutMs) {
  // Taken before the terminal is made, so that starting the program is part of the time.
  const auto start = Clock::now();
  session.terminal = std::make_unique<e2e::VtermTerminal>(options);
  if (!session.terminal->Started()) {
    // A null terminal is what marks a failed start for every later step.
    session.terminal.reset();
    return NotRun("start-up to the first frame", "the program did not start");
  }
  const ShownScreen before = CaptureScreen(*session.terminal);
  session.shownBeforeStart = before;
  StepFigures figures;
  figures.name = "start-up to the first frame";
  if (!WaitFor(*session.terminal, ready, timeoutMs)) {
    session.brokenReason = "start-up: \"" + std::string(readyText) + "\" not shown";
    if (session.terminal->Exited()) {
      const e2e::ExitStatus status = session.terminal->WaitForExit(100);
      session.brokenReason += status.signaled ? " (the program died of signal " + std::to_string(status.signal) + ")"
                                              : " (the program ended with exit code " + std::to_string(status.code) + ")";
    }
    figures.reason = session.brokenReason;
    return figures;
  }
  // Read before AwaitProgram, so the wait for quiet is not in the time. The bytes are read after
  // it and include what the program sends once the frame is up.
  figures.milliseconds = session.launchMilliseconds = MillisecondsSince(start);
  AwaitProgram(session);
  const ShownScreen after = CaptureScreen(*session.terminal);
  figures.ran = true;
  // The terminal is new, so its whole count belongs to the start-up and nothing is subtracted.
  figures.sentBytes = static_cast<long>(session.terminal->BytesReceived());
  // A terminal the program knows nothing of, and the modes it sets, on both sides.
  const std::string_view sent = session.terminal->RawOutput();
  const long fixed = UnknownTerminalBytes(session.ways) + ModeBytes(sent, false);
  const ShownScreen unknown = WithCursorOf(before, after);
  // As in FewestBytes, the bound without scrolling comes first, on a copy; the second call then
  // works on session.pen itself.
  Pen unchanged = session.pen;
  BoundWays unscrolled = session.ways;
  unscrolled.scrolling = false;
  figures.fewestWithoutScrolling = fixed + FewestUpdateBytes(unknown, after, unchanged, unscrolled);
  figures.fewestBytes = fixed + FewestUpdateBytes(unknown, after, session.pen, session.ways);
  figures.changedCells = ChangedCells(before, after);
  return figures;
}

StepFigures RunStep(TerminalSession& session, std::string_view name, std::string_view keys,
                    const ScreenTest& outcome, std::string_view outcomeText, int timeoutMs) {
  if (!Usable(session)) return NotRun(name, Unusable(session));
  e2e::VtermTerminal& terminal = *session.terminal;
  const ShownScreen before = CaptureScreen(terminal);
  // Serves twice: subtracted from the later count it gives the step's bytes, and it is the offset
  // of the step's output in RawOutput. With 1200 before and 1260 after, sentBytes is 60 and sent
  // begins at offset 1200.
  const std::size_t bytesBefore = terminal.BytesReceived();
  const auto start = Clock::now();
  terminal.Send(keys);
  // The default test refers to before, which lives until RunStep returns, longer than the test is
  // used.
  const ScreenTest test = outcome ? outcome : [&before](const e2e::VtermTerminal& shown) { return Differs(before, shown); };
  StepFigures figures;
  figures.name = std::string(name);
  if (!WaitFor(terminal, test, timeoutMs)) {
    // Output of this step may still arrive and would be counted in the next one, so the session is
    // closed to further steps.
    session.brokenReason = std::string(name) + ": " + std::string(outcomeText) + " not seen";
    figures.reason = session.brokenReason;
    return figures;
  }
  figures.milliseconds = MillisecondsSince(start);
  AwaitProgram(session);
  const ShownScreen after = CaptureScreen(terminal);
  figures.ran = true;
  figures.sentBytes = static_cast<long>(terminal.BytesReceived() - bytesBefore);
  // At the end, the modes given back and the pen and cursor restored, on both sides.
  const bool ended = terminal.Exited();
  const std::string_view sent = std::string_view(terminal.RawOutput()).substr(bytesBefore);
  long fixed = 0;
  ShownScreen from = before;
  // Only an ending step has fixed bytes. They cover the cursor's look and position, so from takes
  // over the final visibility and shape before the bounds are computed.
  if (ended) {
    from = WithCursorOf(before, after);
    fixed = ModeBytes(sent, true) + RestorePosition(sent, from.cursor.column, from.cursor.row);
  }
  figures.fewestWithoutScrolling = fixed + FewestBytes(session, from, after, false);
  figures.fewestBytes = fixed + FewestBytes(session, from, after);
  figures.changedCells = ChangedCells(before, after);
  return figures;
}

// Every key is a full RunStep with its own bound, so a cell changed by two keys counts twice. One
// failed key discards the sums and leaves only its reason.
StepFigures RunKeysOneByOne(TerminalSession& session, std::string_view name, const std::vector<std::string>& keys) {
  StepFigures total;
  total.name = std::string(name);
  for (const std::string& key : keys) {
    const StepFigures one = RunStep(session, name, key);
    if (!one.ran) return NotRun(name, one.reason);
    total.sentBytes += one.sentBytes;
    total.fewestBytes += one.fewestBytes;
    total.fewestWithoutScrolling += one.fewestWithoutScrolling;
    total.changedCells += one.changedCells;
    total.milliseconds += one.milliseconds;
  }
  total.ran = true;
  return total;
}

// An unexpected change does not fail the step; it shows in changedCells and in the bounds. No time
// is taken, so milliseconds stays 0.
StepFigures RunQuietStep(TerminalSession& session, std::string_view name, std::string_view keys) {
  if (!Usable(session)) return NotRun(name, Unusable(session));
  e2e::VtermTerminal& terminal = *session.terminal;
  const ShownScreen before = CaptureScreen(terminal);
  const std::size_t bytesBefore = terminal.BytesReceived();
  terminal.Send(keys);
  AwaitProgram(session);
  const ShownScreen after = CaptureScreen(terminal);
  StepFigures figures;
  figures.name = std::string(name);
  figures.ran = true;
  figures.sentBytes = static_cast<long>(terminal.BytesReceived() - bytesBefore);
  figures.fewestWithoutScrolling = FewestBytes(session, before, after, false);
  figures.fewestBytes = FewestBytes(session, before, after);
  figures.changedCells = ChangedCells(before, after);
  return figures;
}

WaitFigures MeasureWaiting(TerminalSession& session, int milliseconds) {
  WaitFigures figures;
  if (!Usable(session)) {
    figures.reason = Unusable(session);
    return figures;
  }
  e2e::VtermTerminal& terminal = *session.terminal;
  // Nothing is awaited first, so work still due from an earlier step would be counted as waiting.
  const Stretch stretch = BeginStretch(terminal);
  terminal.Pump(milliseconds);
  if (!StretchCpu(stretch, figures.cpuMilliseconds, figures.reason)) return figures;
  figures.ran = true;
  figures.sentBytes = static_cast<long>(terminal.BytesReceived() - stretch.bytesBefore);
  return figures;
}

namespace {

// Waits until the program has used next to no CPU for a spell; false after timeoutMs.
bool WaitUntilIdle(e2e::VtermTerminal& terminal, int timeoutMs) {
  // Less than 1 ms of CPU time in a spell of 100 ms, under one percent, counts as idle.
  constexpr int SpellMs = 100;
  constexpr double IdleCpuMs = 1.0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  double last = CpuMilliseconds(terminal.ProgramId());
  while (Clock::now() < deadline) {
    terminal.Pump(SpellMs);
    const double now = CpuMilliseconds(terminal.ProgramId());
    // Each spell is judged alone: readings of 50, 80 and 80.4 ms go on after the first spell (30
    // ms) and stop after the second (0.4 ms). A missing reading also ends the wait, and the
    // caller's StretchCpu then reports it.
    if (now < 0 || now - last < IdleCpuMs) return true;
    last = now;
  }
  return false;
}

}  // namespace

// keys must not be empty and count must be above zero, as they are divisor and denominator. Each
// key must change the screen or cursor, or the measurement ends; that does not set brokenReason.
double MeasureKeysAwaited(TerminalSession& session, const std::vector<std::string>& keys, int count,
                          std::string& reason) {
  if (!Usable(session)) {
    reason = Unusable(session);
    return -1;
  }
  e2e::VtermTerminal& terminal = *session.terminal;
  // Lets earlier work finish, so that it is not charged to these keys.
  AwaitProgram(session);
  const Stretch stretch = BeginStretch(terminal);
  for (int index = 0; index < count; ++index) {
    const ShownScreen before = CaptureScreen(terminal);
    terminal.Send(keys[static_cast<std::size_t>(index) % keys.size()]);
    if (!WaitFor(terminal, [&before](const e2e::VtermTerminal& shown) { return Differs(before, shown); }, 3000)) {
      reason = "a key showed no change";
      return -1;
    }
  }
  // The program may still be working after the last change shows, and that belongs to the last
  // key.
  AwaitProgram(session);
  const double cpu = StretchCpuMilliseconds(stretch);
  if (cpu < 0) reason = "no /proc figures";
  return cpu < 0 ? -1 : cpu / count;
}

double MeasureBursts(TerminalSession& session, const std::vector<std::string>& keys, int burst, int bursts,
                     std::string& reason) {
  if (!Usable(session)) {
    reason = Unusable(session);
    return -1;
  }
  e2e::VtermTerminal& terminal = *session.terminal;
  std::string bytes;
  // Built before the stretch begins. Each burst restarts with the first key: a burst of 5 from two
  // keys sends first, second, first, second, first.
  for (int index = 0; index < burst; ++index) bytes += keys[static_cast<std::size_t>(index) % keys.size()];
  AwaitProgram(session);
  const Stretch stretch = BeginStretch(terminal);
  for (int round = 0; round < bursts; ++round) {
    terminal.Send(bytes);
    AwaitProgram(session);
  }
  const double cpu = StretchCpuMilliseconds(stretch);
  // AwaitProgram does not report an exit, so it is asked for here. It is named ahead of missing
  // figures, which an exit may itself cause.
  if (cpu < 0 || terminal.Exited()) {
    reason = terminal.Exited() ? "the program ended during the keys" : "no /proc figures";
    return -1;
  }
  // 50 ms over 5 bursts of 40 keys is 50 / 200 = 0.25 ms per key. The cast keeps the product out
  // of int, where it could overflow.
  return cpu / (static_cast<double>(burst) * bursts);
}

PasteFigures MeasurePaste(TerminalSession& session, std::string_view bytes, const ScreenTest& done, int timeoutMs) {
  PasteFigures figures;
  if (!Usable(session)) {
    figures.reason = Unusable(session);
    return figures;
  }
  e2e::VtermTerminal& terminal = *session.terminal;
  AwaitProgram(session);
  // Bells counts over the whole session, so the tones of the paste are a difference.
  const int tonesBefore = terminal.Bells();
  const Stretch stretch = BeginStretch(terminal);
  // What the terminal takes, reading the program's output between, so that neither side
  // stalls.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (std::size_t offset = 0; offset < bytes.size();) {
    const std::size_t sent = terminal.SendWhatFits(bytes.substr(offset));
    offset += sent;
    // After a piece was taken the next is tried at once; when nothing fitted, the 1 ms wait keeps
    // the loop from spinning.
    terminal.Pump(sent > 0 ? 0 : 1);
    if (terminal.Exited() || Clock::now() >= deadline) {
      figures.reason = terminal.Exited() ? "the program ended during the paste" : "the paste was not taken in time";
      return figures;
    }
  }
  // done may hold while the program is still working, so idleness is awaited as well. Sending and
  // both waits each have their own timeoutMs, so the whole can take about three times that.
  if ((done && !WaitFor(terminal, done, timeoutMs)) || !WaitUntilIdle(terminal, timeoutMs)) {
    figures.reason = "not done within " + std::to_string(timeoutMs / 1000) + " s";
    return figures;
  }
  if (!StretchCpu(stretch, figures.cpuMilliseconds, figures.reason)) return figures;
  figures.ran = true;
  figures.tones = terminal.Bells() - tonesBefore;
  figures.sentBytes = static_cast<long>(terminal.BytesReceived() - stretch.bytesBefore);
  return figures;
}
