/*
 * Types Home and End in turn into the editor's grid through a reader held to a byte rate, and
 * measures how long bytes go on arriving after the last key. MeasureSlowLink opens the grid at
 * full speed, sets the limit, then sends the keys and drains what is left through Tick, so that
 * typing and reading keep the same 10 ms beat. The run counts only if its last screen equals the
 * reference, when one is given.
 */
#include "bench/slow_link.h"

#include <chrono>
#include <thread>

#include "harness/keys.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TickMs = 10;
// At the reader's rate a tick without a byte means the program has nothing more queued.
constexpr int DrainedSilenceMs = 1500;
constexpr int LongestDrainMs = 90000;

const char* const MenuLastLine = "  4) Edit Real (FP) instructions";
const char* const GridStatus = "Clear, <cr> Edit, cursor keys, <esc> quit";

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One tick of the reader: what it takes in TickMs, then the rest of the tick; true when
// anything came.
bool Tick(e2e::VtermTerminal& terminal) {
  const auto end = Clock::now() + std::chrono::milliseconds(TickMs);
  const std::size_t before = terminal.BytesReceived();
  terminal.Pump(TickMs);
  std::this_thread::sleep_until(end);
  return terminal.BytesReceived() != before;
}

SlowLinkFigures Failed(std::string reason) {
  SlowLinkFigures figures;
  figures.reason = std::move(reason);
  return figures;
}

// The limit is lifted first, so what is still queued no longer holds up the exit. The pause after
// Esc keeps the "0" that follows from being taken as part of an escape sequence.
void End(e2e::VtermTerminal& terminal) {
  terminal.LimitPump(0);
  terminal.Send(e2e::keys::Escape);
  terminal.Pump(e2e::keys::EscapeSilenceMs);
  terminal.Send("0\r");
  terminal.WaitForExit(3000);
}

}  // namespace

SlowLinkFigures MeasureSlowLink(const e2e::Sandbox& sandbox, long bytesPerSecond, const std::string& reference) {
  e2e::VtermTerminal terminal(sandbox.Launch());
  if (!terminal.Started()) return Failed("the program did not start");
  if (!terminal.WaitForText(MenuLastLine, 10000)) return Failed("no menu");
  const std::size_t beforeGrid = terminal.BytesReceived();
  terminal.Send("1\r");
  if (!terminal.WaitForText(GridStatus, 5000)) return Failed("no grid");
  terminal.Settle(60, 3000);
  SlowLinkFigures figures;
  figures.wholeFrameBytes = static_cast<long>(terminal.BytesReceived() - beforeGrid);
  const std::size_t start = terminal.BytesReceived();
  // The rate becomes bytes a tick: 1,000 a second gives 1000 * 10 / 1000 = 10. It is set only now,
  // so the menu and the first grid arrive at full speed.
  terminal.LimitPump(bytesPerSecond > 0 ? static_cast<std::size_t>(bytesPerSecond * TickMs / 1000) : 0);
  for (int key = 0; key < SlowLinkKeys; ++key) {
    terminal.Send(key % 2 == 0 ? e2e::keys::Home : e2e::keys::End);
    Tick(terminal);
  }
  const auto lastKey = Clock::now();
  const std::size_t atLastKey = terminal.BytesReceived();
  // Starts at the last key, so a run with nothing left to read gives 0 ms. The silence that ends
  // the loop is not part of the figure.
  auto lastByte = lastKey;
  while (MillisecondsBetween(lastByte, Clock::now()) < DrainedSilenceMs &&
         MillisecondsBetween(lastKey, Clock::now()) < LongestDrainMs) {
    if (Tick(terminal)) lastByte = Clock::now();
  }
  figures.finalScreen = terminal.ScreenText();
  figures.finalAfterLastKeyMs = MillisecondsBetween(lastKey, lastByte);
  figures.bytesAfterLastKey = static_cast<long>(terminal.BytesReceived() - atLastKey);
  figures.bytesSent = static_cast<long>(terminal.BytesReceived() - start);
  End(terminal);
  if (!reference.empty() && figures.finalScreen != reference) {
    figures.reason = "the final screen is not the one of the run at full speed";
    return figures;
  }
  figures.ran = true;
  return figures;
}
