// Runs the editor in a pseudo-terminal of 80x25 and reports what a user feels, each figure
// beside its bound or floor and beside vim in the same run: for each step of a scripted
// session the bytes sent against the fewest bytes any writer needs for the same change of
// screen; CPU per key, one key at a time and in bursts; a 1 MB paste into the name field
// against a plain reader of the same bytes; the first frame against a minimal program's
// first output; peak memory; `mnemo-table dump` and `diff` against xxd and cmp. Timed
// figures are medians of runs repeated until they are steady. Last, the targets as ratios
// and whether each is met. It measures; it asserts nothing.
//
//   terminal_bench [path/to/mnemo]      (mnemo-table is looked for beside it)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/floors.h"
#include "bench/process_stats.h"
#include "bench/samples.h"
#include "bench/slow_link.h"
#include "bench/terminal_forms.h"
#include "bench/terminal_session.h"
#include "harness/keys.h"
#include "harness/sandbox.h"

namespace {

namespace keys = e2e::keys;

// 576 entries of 8 bytes each; a table file of any other size is not used.
constexpr int TableBytes = 4608;
constexpr const char* VimPath = "/usr/bin/vim";
constexpr const char* XxdPath = "/usr/bin/xxd";
constexpr const char* CmpPath = "/usr/bin/cmp";
constexpr const char* SpawnFloorPath = "/bin/echo";
constexpr int WaitMilliseconds = 2000;
constexpr long PasteBytes = 1 << 20;
constexpr int AwaitedKeysPerRun = 100;
constexpr int BurstKeys = 100;
constexpr int BurstsPerRun = 4;

using e2e::GridStatus;
using e2e::MenuLastLine;
using e2e::NameStatus;

// The table beside the program when there is one, else one made here: names OPxx, no
// operands.
std::string TableImage(const std::string& program) {
  bool found = false;
  const std::filesystem::path beside = std::filesystem::path(program).parent_path() / "mnemo.tbl";
  std::string image = e2e::ReadFileBytes(beside.string(), &found);
  // A file of the wrong size is treated like a missing one, and the image is built afresh below.
  if (found && image.size() == TableBytes) return image;
  image.clear();
  for (int index = 0; index < TableBytes / 8; ++index) {
    char name[9];
    // Two letters, two hex digits and three blanks make 7 characters, which with the closing NUL
    // fit the 9 bytes of name. Entry 0x1F becomes "OP1F   " and then one zero byte, 8 in all.
    // There are 576 entries, so the mask keeps the number at two digits and the names repeat from
    // entry 256 on, which is OP00 again.
    std::snprintf(name, sizeof name, "OP%02X   ", index & 0xFF);
    image.append(name, 7);
    image.push_back('\0');
  }
  return image;
}

std::vector<std::string> Repeat(std::string_view key, int count) { return std::vector<std::string>(count, std::string(key)); }

std::vector<std::string> Concatenate(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += part;
  return joined;
}

// Lines of 63 letters, as text a user pastes; the same bytes for every reader.
std::string PasteText() {
  constexpr std::size_t Line = 64;
  std::string text(static_cast<std::size_t>(PasteBytes), 'a');
  // The last byte of each 64 is a carriage return, the 63 before it run through the alphabet:
  // column 0 is 'a', column 25 'z', column 26 'a' again, column 62 'k'. The megabyte holds exactly
  // 16,384 such lines, so the text ends with a carriage return.
  for (std::size_t index = 0; index < text.size(); ++index)
    text[index] = index % Line == Line - 1 ? '\r' : static_cast<char>('a' + index % Line % 26);
  return text;
}

// A floor of zero is a real case, as a step may need no bytes at all. Nothing sent against nothing
// needed is a perfect 1.0; anything sent against nothing needed is 1e9, which stands for infinity,
// fails every upper limit and is printed by Ratio as "inf".
double RatioValue(double figure, double floor) {
  if (floor <= 0) return figure <= 0 ? 1.0 : 1e9;
  return figure / floor;
}

std::string Ratio(double figure, double floor) {
  const double ratio = RatioValue(figure, floor);
  if (ratio >= 1e9) return "inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", ratio);
  return text;
}

// A negative value marks a figure that was not taken, as in the -1 that pasteTones and
// peakKilobytes start with, and is shown as "n/a". The format must take one double, even for whole
// numbers, hence "%.0f" at the callers.
std::string Number(double value, const char* format) {
  if (value < 0) return "n/a";
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A median with its runs and spread, for the tables.
std::string Described(const Sampled& sampled, const char* format) {
  // A failed sampling shows its reason in place of the figure, so the table keeps its row. The
  // spread is a fraction and is printed as a percentage: 0.08 gives "spread 8%".
  if (!sampled.ran) return "n/a (" + sampled.reason + ")";
  char text[96];
  char figure[48];
  std::snprintf(figure, sizeof figure, format, sampled.median);
  std::snprintf(text, sizeof text, "%s  (%d runs, spread %.0f%%)", figure, sampled.runs, sampled.spread * 100);
  return text;
}

// A step that did not run keeps its place in the list and shows why, so the rows still follow the
// order of the session. The ratio is taken against the bound with scrolling; the no-scroll bound
// is only shown beside it.
void PrintSteps(const char* title, const std::vector<StepFigures>& steps) {
  std::printf("\n%s: bytes of each step against the bound\n", title);
  std::printf("  %-40s %8s %8s %6s %10s %6s %8s\n", "step", "sent B", "bound B", "ratio", "no-scroll", "cells", "ms");
  for (const StepFigures& step : steps) {
    if (!step.ran) {
      std::printf("  %-40s n/a: %s\n", step.name.c_str(), step.reason.c_str());
      continue;
    }
    std::printf("  %-40s %8ld %8ld %6s %10ld %6d %8.1f\n", step.name.c_str(), step.sentBytes, step.fewestBytes,
                Ratio(static_cast<double>(step.sentBytes), static_cast<double>(step.fewestBytes)).c_str(),
                step.fewestWithoutScrolling, step.changedCells, step.milliseconds);
  }
  std::printf("  (no-scroll: the bound of a writer that never scrolls; the first and the last step count\n"
              "  the fixed bytes of the start and of the end in both columns, see the note above)\n");
}

struct Waiting {
  std::string place;
  WaitFigures figures;
};

// One program's results, filled piece by piece by several functions, each from sessions of its
// own. The editor and vim use the same structure so that PrintFigures can set them side by side.
// The -1 values stay where nothing was measured and are printed as "n/a".
struct ProgramFigures {
  std::vector<StepFigures> steps;
  std::vector<Waiting> waits;
  Sampled awaitedKeyMs;
  Sampled burstKeyMs;
  Sampled pasteCpuMs;
  int pasteTones = -1;  // the most any run sounded
  Sampled firstFrameMs;
  long peakKilobytes = -1;
};

void PrintWaits(const char* title, const std::vector<Waiting>& waits) {
  std::printf("\n%s: CPU while waiting %d s for a key (floor 0 ms)\n", title, WaitMilliseconds / 1000);
  for (const Waiting& wait : waits) {
    if (!wait.figures.ran) {
      std::printf("  %-40s n/a: %s\n", wait.place.c_str(), wait.figures.reason.c_str());
      continue;
    }
    std::printf("  %-40s %8.1f ms %8ld B sent\n", wait.place.c_str(), wait.figures.cpuMilliseconds,
                wait.figures.sentBytes);
  }
}

// Works only while the program is still running, as the peak is asked for by process id; after the
// exit, or with no terminal, it gives -1. Callers must therefore take it before they send the keys
// that end the program.
long PeakOf(const TerminalSession& session) {
  if (!session.terminal || session.terminal->Exited()) return -1;
  return PeakResidentKilobytes(session.terminal->ProgramId());
}

// The keys must be the ones that end the program from the state it is in, such as "0\r" at the
// editor's menu; the wait for its exit is at most 3 seconds. A session that never got a terminal
// is left alone.
void EndSession(TerminalSession& session, std::string_view keys) {
  if (!session.terminal) return;
  session.terminal->Send(keys);
  session.terminal->WaitForExit(3000);
}

// The terminal types whose steps are measured against their own bound; the first is the one
// every other figure is measured in.
constexpr const char* TerminalTypes[] = {"xterm-256color", "tmux-256color", "screen", "linux", "vt100"};

// The editor's session script in a terminal of the type, step by step, with the waits it names.
void MeasureEditorSession(const e2e::Sandbox& sandbox, const char* term, ProgramFigures& figures) {
  TerminalSession session;
  // Set before the first step, since the launch is itself a measured step and its bound too must
  // count only the forms this terminal type has.
  session.ways = WaysOfTerminal(term);
  e2e::LaunchOptions options = sandbox.Launch();
  options.term = term;
  for (const e2e::SessionStep& step : e2e::EditorSession()) {
    // Read just before the step that ends the program: it then covers the whole session so far,
    // while after the step PeakOf could only give -1.
    if (step.endsProgram) figures.peakKilobytes = PeakOf(session);
    // A step without keys is the start of the program; every other step sends its keys to the
    // session that the first one opened. The steps therefore depend on each other and must run in
    // the script's order.
    figures.steps.push_back(step.keys.empty()
                                ? LaunchSession(session, options, ShowsText(step.shows), step.shows)
                                : RunSessionStep(session, step));
    // The wait is measured in the same session between two steps, so the program is idle in just
    // the place the last step led to.
    if (!step.waitingPlace.empty())
      figures.waits.push_back({step.waitingPlace, MeasureWaiting(session, WaitMilliseconds)});
  }
}

// Leaves the grid with Esc, once the program has told it from a sequence, and the menu.
void EndFromGrid(TerminalSession& session) {
  if (!session.terminal) return;
  session.terminal->Send(keys::Escape);
  AwaitProgram(session);
  EndSession(session, "0\r");
}

// CPU per key in the grid, one at a time and in bursts, in a run of its own.
void MeasureEditorKeys(const e2e::Sandbox& sandbox, ProgramFigures& figures) {
  TerminalSession session;
  LaunchSession(session, sandbox.Launch(), ShowsText(MenuLastLine), MenuLastLine);
  RunStep(session, "opening a table", "1\r", ShowsText(GridStatus), GridStatus);
  // The two keys undo each other, so taken in turn they leave the cursor where it began, and one
  // run starts from the same screen as the next.
  const std::vector<std::string> moves = {std::string(keys::Right), std::string(keys::Left)};
  figures.awaitedKeyMs = SampleUntilSteady(
      [&](std::string& reason) { return MeasureKeysAwaited(session, moves, AwaitedKeysPerRun, reason); });
  figures.burstKeyMs = SampleUntilSteady(
      [&](std::string& reason) { return MeasureBursts(session, moves, BurstKeys, BurstsPerRun, reason); });
  // The session is one and the same for both samplings and is closed only here, from the grid
  // where the moves left it.
  EndFromGrid(session);
}

// One run of the pipe's floor: a plain reader of the pasted bytes in a terminal of its own
// (the benchmark itself, in the reader's part).
double PipeFloorRun(const std::string& self, const std::string& paste, std::string& reason) {
  e2e::LaunchOptions options;
  options.program = self;
  // The child is this same executable; with exactly these two arguments main goes straight to the
  // plain reader. The count is the size of the whole string sent, with whatever Pasted adds to the
  // text, so the reader knows when it has everything. Its "ready" is awaited before the paste and
  // its "done" marks the end.
  options.arguments = {ReadFloorOption, std::to_string(paste.size())};
  TerminalSession session;
  LaunchSession(session, options, ShowsText("ready"), "ready");
  const PasteFigures run = MeasurePaste(session, paste, ShowsText("done"));
  if (!run.ran) reason = run.reason;
  // Minus one, with the reason set, is how a run tells the sampler that it failed.
  return run.ran ? run.cpuMilliseconds : -1.0;
}

// 1 MB pasted into the name field, again and again into a field opened afresh, turn about
// with the pipe's floor.
PairSampled MeasureEditorPaste(const e2e::Sandbox& sandbox, const std::string& self, ProgramFigures& figures) {
  TerminalSession session;
  LaunchSession(session, sandbox.Launch(), ShowsText(MenuLastLine), MenuLastLine);
  RunStep(session, "opening a table", "1\r", ShowsText(GridStatus), GridStatus);
  const std::string paste = keys::Pasted(PasteText());
  // The first seven letters of the paste, "abcdefg", are what the name field shows of it. Their
  // appearance is the sign that the editor has taken the paste.
  const std::string fieldEnd = PasteText().substr(0, 7);
  int tones = -1;
  const PairSampled pair = SamplePairUntilSteady(
      [&](std::string& reason) {
        // Each run opens the field and abandons it again with Esc, so the name in the table stays
        // as it was and the next run starts from the same grid. Only the paste itself goes into
        // the figure; opening and leaving the field are outside MeasurePaste.
        RunStep(session, "rename", keys::Enter, ShowsText(NameStatus), "the rename status");
        const PasteFigures run = MeasurePaste(session, paste, ShowsText(fieldEnd));
        if (!run.ran) {
          reason = run.reason;
          return -1.0;
        }
        // The highest count of any run is kept, not the median, so a single run with more tones
        // than the rest still shows. It stays -1 if no run succeeded.
        tones = std::max(tones, run.tones);
        RunStep(session, "abandoning the field", keys::Escape, ShowsText(GridStatus), GridStatus);
        return run.cpuMilliseconds;
      },
      [&](std::string& reason) { return PipeFloorRun(self, paste, reason); }, {.leastRuns = 7, .mostRuns = 30});
  figures.pasteCpuMs = pair.first;
  figures.pasteTones = tones;
  EndFromGrid(session);
  return pair;
}

// One start of a program in a terminal of its own, timed until the ready test holds; the ending is
// not part of the time. The program under test, the spawn floor and vim all go through here, so
// their figures are taken in the same way. A failed launch gives -1 and its reason.
double FirstFrameRun(const e2e::LaunchOptions& options, const ScreenTest& ready, const char* readyText,
                     std::string_view ending, std::string& reason, bool awaitedBySilence = false) {
  TerminalSession session;
  session.awaitedBySilence = awaitedBySilence;
  const StepFigures launch = LaunchSession(session, options, ready, readyText);
  const double milliseconds = launch.ran ? session.launchMilliseconds : -1;
  if (!launch.ran) reason = launch.reason;
  // The spawn floor ends by itself and has no ending keys, so a program that is already gone is
  // not sent anything.
  if (session.terminal && !session.terminal->Exited()) EndSession(session, ending);
  return milliseconds;
}

constexpr SampleOptions FirstFrameRuns{.leastRuns = 10, .mostRuns = 40};

// Vim names the file on its bottom row once it has loaded it, so that row tells when the first
// frame stands.
bool VimReady(const e2e::VtermTerminal& terminal) { return terminal.RowText(terminal.Rows()).find("mnemo.tbl") != std::string::npos; }

// The options start vim without any vimrc (-u NONE), in nocompatible mode (-N) and without a swap
// file (-n), so the user's own settings do not enter the figures. The table is named without a
// path and is found because vim starts in the sandbox directory.
e2e::LaunchOptions VimOptions(const e2e::Sandbox& sandbox) {
  e2e::LaunchOptions options;
  options.program = VimPath;
  options.arguments = {"-u", "NONE", "-N", "-n", "mnemo.tbl"};
  options.directory = sandbox.Directory();
  return options;
}

// Uses separate sessions for separate figures: one goes through the steps, with the wait and the
// peak memory, one serves the timed keys, and the paste and the first frame start a fresh vim for
// every run. The sandbox must already hold mnemo.tbl, whose name VimReady looks for.
void MeasureVim(const e2e::Sandbox& sandbox, ProgramFigures& figures) {
  const e2e::LaunchOptions options = VimOptions(sandbox);
  {
    TerminalSession session;
    session.awaitedBySilence = true;
    auto& steps = figures.steps;
    steps.push_back(LaunchSession(session, options, VimReady, "the file name on the last row"));
    figures.waits.push_back({"normal mode", MeasureWaiting(session, WaitMilliseconds)});
    steps.push_back(RunStep(session, "one cursor move (l)", "l"));
    steps.push_back(RunKeysOneByOne(session, "100 cursor moves, one at a time",
                                    Concatenate(Repeat("l", 50), Repeat("h", 50))));
    // 60 moves right and 40 left end 20 characters from the start, so the step has a net change to
    // show even if the moves in between are never drawn.
    steps.push_back(RunStep(session, "100 cursor moves sent at once",
                            Joined(Concatenate(Repeat("l", 60), Repeat("h", 40)))));
    // The table file has no line ends: one long line, so vim has no pages to turn.
    figures.peakKilobytes = PeakOf(session);
    steps.push_back(RunStep(session, "leaving (:q!)", ":q!\r",
                            [](const e2e::VtermTerminal& terminal) { return terminal.Exited(); }, "the end of vim"));
  }
  {
    TerminalSession session;
    session.awaitedBySilence = true;
    LaunchSession(session, options, VimReady, "the file name on the last row");
    // Right, then left: l on the file's first character would not move.
    RunStep(session, "one cursor move (l)", "l");
    const std::vector<std::string> moves = {"h", "l"};
    figures.awaitedKeyMs = SampleUntilSteady(
        [&](std::string& reason) { return MeasureKeysAwaited(session, moves, AwaitedKeysPerRun, reason); });
    figures.burstKeyMs = SampleUntilSteady(
        [&](std::string& reason) { return MeasureBursts(session, moves, BurstKeys, BurstsPerRun, reason); });
    // The Esc returns vim to normal mode from whatever it was doing, and the "!" lets it quit
    // without saving a changed buffer.
    EndSession(session, "\x1b:q!\r");
  }
  // The same paste in insert mode, a fresh vim each time.
  const std::string paste = keys::Pasted(PasteText());
  int tones = -1;
  figures.pasteCpuMs = SampleUntilSteady(
      [&](std::string& reason) {
        TerminalSession session;
        session.awaitedBySilence = true;
        LaunchSession(session, options, VimReady, "the file name on the last row");
        RunStep(session, "insert mode", "i", ShowsText("-- INSERT --"), "-- INSERT --");
        const PasteFigures run = MeasurePaste(session, paste, nullptr, 30000);
        // Vim is ended before the result is looked at, so a failed run does not leave one behind.
        // The pasted text is thrown away with it, and the table on disk stays the same for the
        // next run.
        EndSession(session, "\x1b:q!\r");
        if (!run.ran) {
          reason = run.reason;
          return -1.0;
        }
        tones = std::max(tones, run.tones);
        return run.cpuMilliseconds;
      },
      {.leastRuns = 3, .mostRuns = 5});
  // Vim's paste has no floor beside it here, so it is a plain sampling, and with at least 3 and at
  // most 5 runs a much shorter one than the editor's.
  figures.pasteTones = tones;
  figures.firstFrameMs = SampleUntilSteady(
      [&](std::string& reason) {
        return FirstFrameRun(options, VimReady, "the file name on the last row", "\x1b:q!\r", reason, true);
      },
      FirstFrameRuns);
}

// The editor's first frame turn about with the spawn floor's first output.
PairSampled MeasureFirstFrames(const e2e::Sandbox& sandbox) {
  // The floor prints one word and exits, so its time is little more than that of starting a
  // process in a terminal and seeing its output there.
  e2e::LaunchOptions floor;
  floor.program = SpawnFloorPath;
  floor.arguments = {"ready"};
  return SamplePairUntilSteady(
      [&](std::string& reason) {
        return FirstFrameRun(sandbox.Launch(), ShowsText(MenuLastLine), MenuLastLine, "0\r", reason);
      },
      [&](std::string& reason) { return FirstFrameRun(floor, ShowsText("ready"), "ready", "", reason); },
      FirstFrameRuns);
}

// In each pair the first sampling is mnemo-table's, the second the tool it is set against, and the
// ratio is that of the two. Wall and CPU time are sampled in separate series, so the two figures
// of one command do not come from the same runs.
struct ToolFigures {
  PairSampled dumpWall, dumpCpu, diffWall, diffCpu;  // against xxd and cmp
};

// A command turn about with the one it is set against, by wall or by CPU time.
PairSampled MeasureCommands(const std::vector<std::string>& command, const std::vector<std::string>& against,
                            bool differs, bool wallClock) {
  // Runs one command once and picks the clock asked for. The flag differs is true for the diff
  // pair alone, whose two files are unlike by design; cmp ends with status 1 on such files, which
  // is no failure here.
  auto once = [differs, wallClock](const std::vector<std::string>& which, std::string& reason) {
    const ProcessRun run = RunToEnd(which, differs);
    if (!run.ran) reason = run.reason;
    return run.ran ? (wallClock ? run.wallMilliseconds : run.cpuMilliseconds) : -1.0;
  };
  return SamplePairUntilSteady([&](std::string& reason) { return once(command, reason); },
                               [&](std::string& reason) { return once(against, reason); },
                               {.leastRuns = 20, .mostRuns = 300});
}

ToolFigures MeasureTool(const std::string& tool, const e2e::Sandbox& sandbox) {
  ToolFigures figures;
  const std::string table = sandbox.PathOf("mnemo.tbl");
  std::string changed = TableImage(tool);
  // Guarantees a difference whatever the table holds: the first byte becomes 'Z', or 'Y' if it was
  // 'Z' already. The rest is the image that also went into the sandbox, since the tool and the
  // program lie in the same directory and TableImage looks there.
  changed[0] = changed[0] == 'Z' ? 'Y' : 'Z';
  sandbox.WriteFile("changed.tbl", changed);
  const std::string other = sandbox.PathOf("changed.tbl");
  const std::vector<std::string> dump = {tool, "dump", table}, xxd = {XxdPath, table};
  const std::vector<std::string> diff = {tool, "diff", table, other}, cmp = {CmpPath, table, other};
  figures.dumpWall = MeasureCommands(dump, xxd, false, true);
  figures.dumpCpu = MeasureCommands(dump, xxd, false, false);
  figures.diffWall = MeasureCommands(diff, cmp, true, true);
  figures.diffCpu = MeasureCommands(diff, cmp, true, false);
  return figures;
}

std::string AgainstFloor(const char* name, const PairSampled& pair, const char* format) {
  if (!pair.ratio.ran) return std::string(name) + " n/a";
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.2fx", pair.ratio.median);
  // Gives the floor's own figure, then the ratio with its spread. The 0.5 rounds the percentage to
  // the nearest whole number before the cast cuts it: a spread of 0.126 becomes 13.1 and prints as
  // 13%.
  return std::string(name) + " " + Figure(pair.second, format) + ", ratio " + ratio + " (spread " +
         std::to_string(static_cast<int>(pair.ratio.spread * 100 + 0.5)) + "%)";
}

void PrintFigures(const ProgramFigures& editor, const ProgramFigures& vim, bool vimRan, const PairSampled& paste,
                  const PairSampled& frames, const ToolFigures& tool) {
  // Tells a machine without vim from a vim whose measurement failed: the first gives the same
  // short note in every cell, the second shows the reason that Described puts there.
  auto vimCell = [&](const std::string& text) { return vimRan ? text : std::string("n/a (no vim)"); };
  std::printf("\nFigures (medians; spread = interquartile range / median; a figure and its floor are\n"
              "measured turn about, and the ratio is the median of their ratios run by run)\n");
  auto row = [](const char* label, const std::string& figure, const std::string& against, const std::string& vimText) {
    std::printf("  %-32s %-30s %-44s %s\n", label, figure.c_str(), against.c_str(), vimText.c_str());
  };
  row("", "mnemo", "bound or floor", "vim -u NONE -N -n");
  row("CPU per key, awaited (ms)", Described(editor.awaitedKeyMs, "%.4f"), "", vimCell(Described(vim.awaitedKeyMs, "%.4f")));
  row("CPU per key, bursts of 100 (ms)", Described(editor.burstKeyMs, "%.4f"), "",
      vimCell(Described(vim.burstKeyMs, "%.4f")));
  row("1 MB paste, CPU (ms)", Described(editor.pasteCpuMs, "%.1f"), AgainstFloor("pipe", paste, "%.1f"),
      vimCell(Described(vim.pasteCpuMs, "%.1f")));
  row("1 MB paste, tones", Number(editor.pasteTones, "%.0f"), "", vimCell(Number(vim.pasteTones, "%.0f")));
  row("first frame (ms)", Described(frames.first, "%.2f"), AgainstFloor("spawn", frames, "%.2f"),
      vimCell(Described(vim.firstFrameMs, "%.2f")));
  row("peak resident memory (kB)", Number(static_cast<double>(editor.peakKilobytes), "%.0f"), "",
      vimCell(Number(static_cast<double>(vim.peakKilobytes), "%.0f")));
  row("mnemo-table dump (ms)", Described(tool.dumpWall.first, "%.2f"), AgainstFloor("xxd", tool.dumpWall, "%.2f"), "");
  row("  its CPU (ms)", Described(tool.dumpCpu.first, "%.2f"), AgainstFloor("xxd", tool.dumpCpu, "%.2f"), "");
  row("mnemo-table diff (ms)", Described(tool.diffWall.first, "%.2f"), AgainstFloor("cmp", tool.diffWall, "%.2f"), "");
  row("  its CPU (ms)", Described(tool.diffCpu.first, "%.2f"), AgainstFloor("cmp", tool.diffCpu, "%.2f"), "");
}

// The field known says whether the figure could be measured at all, and met has a meaning only
// when it is true. PrintTargets looks at known first, so a missing measurement reads "unknown" and
// not as a missed target.
struct Target {
  std::string what;
  std::string figure;
  std::string goal;
  bool known;
  bool met;
};

double StepRatio(const StepFigures& step) {
  return RatioValue(static_cast<double>(step.sentBytes), static_cast<double>(step.fewestBytes));
}

std::string Times(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

// The worst step decides, as one good average could hide a bad step. A step that did not run makes
// the whole target unknown, though the worst of the others is still shown. The limit is inclusive:
// 21 B against a bound of 20 B is 1.05 and still passes. Of steps with equal ratios the first is
// named.
Target StepsTarget(const std::string& term, const std::vector<StepFigures>& steps) {
  const StepFigures* worst = nullptr;
  bool allRan = !steps.empty();
  for (const StepFigures& step : steps) {
    if (!step.ran) {
      allRan = false;
      continue;
    }
    if (worst == nullptr || StepRatio(step) > StepRatio(*worst)) worst = &step;
  }
  return {"every step within 1.05x of the bound, " + term,
          worst ? Ratio(static_cast<double>(worst->sentBytes), static_cast<double>(worst->fewestBytes)) +
                      "x at worst (" + worst->name + ")"
                : "n/a",
          "<= 1.05x", worst != nullptr && allRan, worst != nullptr && StepRatio(*worst) <= 1.05};
}

struct TerminalSteps {
  std::string term;
  std::vector<StepFigures> steps;
};

constexpr long SlowLinkRate = 1000;  // bytes a second

void PrintSlowLink(const SlowLinkFigures& slow, const SlowLinkFigures& fast) {
  std::printf("\nA slow line: %d keys (Home, End, ...) %d ms apart in the grid, the reader taking %ld B/s\n",
              SlowLinkKeys, SlowLinkKeyGapMs, SlowLinkRate);
  // The pairs hold references, so the two results with their screen texts are not copied for the
  // loop.
  for (const auto& [name, figures] : {std::pair<const char*, const SlowLinkFigures&>{"at 1,000 B/s", slow},
                                      std::pair<const char*, const SlowLinkFigures&>{"at full speed", fast}}) {
    if (!figures.ran) {
      std::printf("  %-16s n/a: %s\n", name, figures.reason.c_str());
      continue;
    }
    std::printf("  %-16s final screen %9.1f ms after the last key, %7ld B after it, %7ld B over the run\n", name,
                figures.finalAfterLastKeyMs, figures.bytesAfterLastKey, figures.bytesSent);
  }
  // The cost of one whole frame gives the delay above its scale: 2,500 B at 1,000 B/s would take
  // 2.5 s.
  if (slow.ran)
    std::printf("  (a whole frame: %ld B, %.1f s at the reader's rate)\n", slow.wholeFrameBytes,
                static_cast<double>(slow.wholeFrameBytes) / SlowLinkRate);
}

std::vector<Target> SlowLinkTargets(const SlowLinkFigures& slow, const SlowLinkFigures& fast) {
  // The time two whole frames take at the reader's rate, in milliseconds: 2 frames times 1000 ms.
  // With a frame of 2,500 B it is 2000 * 2500 / 1000 = 5000, and the goal reads "<= 5.0 s". The
  // limit thus follows the size of the frame measured in the same run.
  const double twoFrames = 2000.0 * static_cast<double>(slow.wholeFrameBytes) / SlowLinkRate;
  char figure[96];
  char goal[48];
  std::snprintf(figure, sizeof figure, "%.1f s after the last key", slow.finalAfterLastKeyMs / 1000);
  std::snprintf(goal, sizeof goal, "<= %.1f s (two whole frames)", twoFrames / 1000);
  char fastFigure[96];
  std::snprintf(fastFigure, sizeof fastFigure, "%.0f ms after the last key", fast.finalAfterLastKeyMs);
  return {{"slow line: the newest screen at 1,000 B/s", slow.ran ? figure : "n/a (" + slow.reason + ")", goal, slow.ran,
           slow.ran && slow.finalAfterLastKeyMs <= twoFrames},
          {"full speed: the final screen at once", fast.ran ? fastFigure : "n/a (" + fast.reason + ")", "<= 100 ms",
           fast.ran, fast.ran && fast.finalAfterLastKeyMs <= 100}};
}

std::vector<Target> Targets(const std::vector<TerminalSteps>& terminals, const ProgramFigures& editor, bool vimRan,
                            const ProgramFigures& vim, const PairSampled& paste, const PairSampled& frames,
                            const ToolFigures& tool) {
  std::vector<Target> targets;
  // The first terminal type is measured in the editor's main session, the others come in their own
  // list, so the type's name is given here by hand.
  targets.push_back(StepsTarget(TerminalTypes[0], editor.steps));
  for (const TerminalSteps& terminal : terminals) targets.push_back(StepsTarget(terminal.term, terminal.steps));
  const StepFigures* scroll = nullptr;
  // The step is found by its name, which must match the session script letter for letter. If it is
  // renamed there, or did not run, the target becomes unknown.
  for (const StepFigures& step : editor.steps)
    if (step.name == "row scroll: Up off the top row" && step.ran) scroll = &step;
  // Measured against the bound of a writer that redraws the rows, not the one with scrolling, so
  // the ratio tells whether the editor really scrolls. Sending 300 B where redrawing needs at
  // least 700 B gives 0.43 and meets the goal.
  const double scrollRatio =
      scroll ? RatioValue(static_cast<double>(scroll->sentBytes), static_cast<double>(scroll->fewestWithoutScrolling)) : -1;
  targets.push_back({"row scroll against the bound without scrolling",
                     scroll ? Ratio(static_cast<double>(scroll->sentBytes), static_cast<double>(scroll->fewestWithoutScrolling)) +
                                  "x (" + std::to_string(scroll->sentBytes) + " of " +
                                  std::to_string(scroll->fewestWithoutScrolling) + " B)"
                            : "n/a",
                     "<= 0.50x", scroll != nullptr, scroll != nullptr && scrollRatio <= 0.5});
  const double pasteRatio = paste.ratio.median;
  // Two conditions in one target: the CPU ratio and the number of tones. A paste that is fast
  // enough but sounds twice in any run still misses it.
  targets.push_back({"1 MB paste against the pipe's floor",
                     paste.ratio.ran ? Times(pasteRatio) + ", " + std::to_string(editor.pasteTones) + " tone(s)" : "n/a",
                     "<= 2.00x, <= 1 tone", paste.ratio.ran,
                     paste.ratio.ran && pasteRatio <= 2.0 && editor.pasteTones <= 1});
  targets.push_back({"first frame against the spawn floor", frames.ratio.ran ? Times(frames.ratio.median) : "n/a",
                     "<= 1.10x", frames.ratio.ran, frames.ratio.ran && frames.ratio.median <= 1.10});
  // Both peaks must be above zero, as -1 stands for a peak that could not be read. With 3,000 kB
  // against vim's 12,000 kB the ratio is 0.25, within the goal.
  const bool memoryKnown = vimRan && editor.peakKilobytes > 0 && vim.peakKilobytes > 0;
  const double memoryRatio = memoryKnown ? RatioValue(static_cast<double>(editor.peakKilobytes),
                                                      static_cast<double>(vim.peakKilobytes))
                                         : -1;
  targets.push_back({"peak memory against vim's",
                     memoryKnown ? Ratio(static_cast<double>(editor.peakKilobytes), static_cast<double>(vim.peakKilobytes)) + "x"
                                 : "n/a (no vim)",
                     "<= 0.30x", memoryKnown, memoryKnown && memoryRatio <= 0.30});
  // Of the tool's four comparisons only the wall time of dump has a target; its CPU time and both
  // diff figures are reported in the table alone.
  targets.push_back({"mnemo-table dump against xxd (wall time)",
                     tool.dumpWall.ratio.ran ? Times(tool.dumpWall.ratio.median) : "n/a", "<= 1.30x",
                     tool.dumpWall.ratio.ran, tool.dumpWall.ratio.ran && tool.dumpWall.ratio.median <= 1.30});
  return targets;
}

void PrintTargets(const std::vector<Target>& targets) {
  std::printf("\nTargets (ratios of this run; reported, not asserted)\n");
  std::printf("  %-48s %-44s %-22s %s\n", "target", "figure", "goal", "met");
  for (const Target& target : targets) {
    std::printf("  %-48s %-44s %-22s %s\n", target.what.c_str(), target.figure.c_str(), target.goal.c_str(),
                !target.known ? "unknown" : target.met ? "yes" : "NO");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The benchmark started by itself as the pipe's floor. This comes before any output, so the
  // terminal of that run holds only what the reader prints and PipeFloorRun can wait for its
  // words.
  if (argc == 3 && std::string_view(argv[1]) == ReadFloorOption) return ReadBytesAsFloor(std::atol(argv[2]));
  const std::string program = argc > 1 ? argv[1] : "./build/mnemo";
  const std::string tool = (std::filesystem::path(program).parent_path() / "mnemo-table").string();
  // An absolute path to this very executable, so PipeFloorRun can start it again whatever the
  // current directory is and however it was called.
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::printf("Terminal benchmark: %s in an 80x25 pseudo-terminal\n", program.c_str());
  std::printf("Cores: %u online (%ld configured)\n", std::thread::hardware_concurrency(), sysconf(_SC_NPROCESSORS_CONF));
  std::printf("Bound: the fewest bytes a writer knowing the terminal's state needs for exactly the changed\n"
              "cells: per changed run of cells the shortest cursor move (CR LF among them, and CR with the\n"
              "cells before the column written again), SGR change and UTF-8 glyphs, a run of one glyph as\n"
              "the glyph and REP, blanks erased in place (ECH), erases to the end of a row or of the whole\n"
              "screen in the default colours, and a scroll of a region by any number of rows (SU/SD, IL/DL or\n"
              "RI/LF), worked out from the emulator's screens; each form only where the terminal type's\n"
              "terminfo entry has it. The steps are measured in each of: xterm-256color (every other\n"
              "figure too), tmux-256color, screen, linux, vt100.\n"
              "Fixed bytes, which no screen cell shows, counted on both sides: at the start, what a\n"
              "terminal of unknown contents needs (SGR 0, home, erase, the cursor shown and its shape,\n"
              "21 B) and the mode strings the program sent (DEC private modes set and saved, the title\n"
              "pushed and set, the character set); at the end, the mode strings, pen and cursor it gave\n"
              "back, and its absolute move to the row it leaves (the same text serves a signal that may\n"
              "cut a frame short). So those bounds are those of a writer that sets and restores the same\n"
              "modes; the sent figure stays every byte the program wrote.\n");
  std::printf("Floors: the pipe's is a plain reader of the same pasted bytes in the same terminal (4 KiB\n"
              "reads); the spawn floor is %s's start to its first output.\n", SpawnFloorPath);
  std::printf("CPU time from %s\n", CpuClockSource(getpid()));

  ProgramFigures editor;
  ToolFigures toolFigures;
  // Without the program there is nothing to measure, so the run ends here with status 1. A missing
  // mnemo-table or vim, further down, only leaves its own figures out.
  if (access(program.c_str(), X_OK) != 0) {
    std::printf("\nmnemo: n/a: %s is not an executable file\n", program.c_str());
    return 1;
  }
  const e2e::Sandbox sandbox(program);
  if (!sandbox.Ready() || !sandbox.WriteFile("mnemo.tbl", TableImage(program))) {
    std::printf("\nmnemo: n/a: no sandbox directory with the program and its table\n");
    return 1;
  }
  MeasureEditorSession(sandbox, TerminalTypes[0], editor);
  std::vector<TerminalSteps> otherTerminals;
  // The first type is skipped because the editor's main session covers it. Of these sessions only
  // the steps are kept; their waits and peak memory are dropped, as those figures are reported for
  // the first type alone.
  for (const char* term : std::span(TerminalTypes).subspan(1)) {
    ProgramFigures figures;
    MeasureEditorSession(sandbox, term, figures);
    otherTerminals.push_back({term, figures.steps});
  }
  MeasureEditorKeys(sandbox, editor);
  const PairSampled paste = MeasureEditorPaste(sandbox, self, editor);
  const PairSampled frames = MeasureFirstFrames(sandbox);
  editor.firstFrameMs = frames.first;
  // The run at full speed must come first, since its final screen is the reference for the slow
  // one. If it failed, its screen text is empty and the slow run is accepted on any screen.
  const SlowLinkFigures fastLink = MeasureSlowLink(sandbox, 0, "");
  const SlowLinkFigures slowLink = MeasureSlowLink(sandbox, SlowLinkRate, fastLink.finalScreen);
  if (access(tool.c_str(), X_OK) == 0) toolFigures = MeasureTool(tool, sandbox);
  else std::printf("\nmnemo-table: n/a: %s is not an executable file\n", tool.c_str());

  ProgramFigures vim;
  const bool vimRan = access(VimPath, X_OK) == 0;
  // Vim gets a sandbox and a table of its own, so nothing it does to its files can reach the
  // editor's.
  const e2e::Sandbox vimSandbox(program);
  if (vimRan && vimSandbox.WriteFile("mnemo.tbl", TableImage(program))) MeasureVim(vimSandbox, vim);

  // The tables are printed only after the last measurement, with the editor's and vim's figures
  // both at hand.
  PrintSteps("mnemo", editor.steps);
  for (const TerminalSteps& terminal : otherTerminals) PrintSteps(("mnemo, " + terminal.term).c_str(), terminal.steps);
  PrintWaits("mnemo", editor.waits);
  if (vimRan) {
    PrintSteps("vim -u NONE -N -n mnemo.tbl", vim.steps);
    PrintWaits("vim", vim.waits);
  } else {
    std::printf("\nvim: n/a: %s is not installed; its column is left empty\n", VimPath);
  }
  PrintFigures(editor, vim, vimRan, paste, frames, toolFigures);
  PrintSlowLink(slowLink, fastLink);
  std::vector<Target> targets = Targets(otherTerminals, editor, vimRan, vim, paste, frames, toolFigures);
  for (const Target& target : SlowLinkTargets(slowLink, fastLink)) targets.push_back(target);
  PrintTargets(targets);
  // The status is 0 whether or not the targets are met; a caller who wants to know must read the
  // last table.
  return 0;
}
