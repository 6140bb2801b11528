// Runs the editor in a pseudo-terminal of 80x25 and, for each step of a scripted session,
// prints the bytes it sent against the fewest bytes any renderer needs for the same change
// of screen; then CPU time per key, CPU used while waiting for a key, the time to the
// first complete frame and the peak resident memory. Where vim is installed, the same
// figures for vim on the same table file, side by side. It measures; it asserts nothing.
//
//   terminal_bench [path/to/mnemo]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_stats.h"
#include "bench/terminal_session.h"
#include "harness/keys.h"
#include "harness/sandbox.h"

namespace {

namespace keys = e2e::keys;

constexpr int TableBytes = 4608;
constexpr const char* VimPath = "/usr/bin/vim";
constexpr int KeyRunLength = 1000;
constexpr int WaitMilliseconds = 2000;

const char* const MenuLastLine = "  4) Edit Real (FP) instructions";
const char* const GridStatus = "Clear, <cr> Edit, cursor keys, <esc> quit";

// The table beside the program when there is one, else one made here: names OPxx, no
// operands.
std::string TableImage(const std::string& program) {
  bool found = false;
  const std::filesystem::path beside = std::filesystem::path(program).parent_path() / "mnemo.tbl";
  std::string image = e2e::ReadFileBytes(beside.string(), &found);
  if (found && image.size() == TableBytes) return image;
  image.clear();
  for (int index = 0; index < TableBytes / 8; ++index) {
    char name[9];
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

std::string Ratio(long sent, long fewest) {
  char text[32];
  if (fewest == 0) return sent == 0 ? "1.00" : "inf";
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(sent) / static_cast<double>(fewest));
  return text;
}

struct Goal {
  const char* step;
  const char* text;
};
constexpr Goal Goals[] = {
    {"one highlight move", "<= 1.25x"},
    {"page change: Down off the last row", "<= 1.15x"},
    {"page change: End", "<= 1.15x"},
    {"page change: Home", "<= 1.15x"},
    {"unchanged screen (PgDn, no command)", "0 bytes"},
};

const char* GoalOf(const std::string& step) {
  for (const Goal& goal : Goals)
    if (step == goal.step) return goal.text;
  return "";
}

void PrintSteps(const char* title, const std::vector<StepFigures>& steps) {
  std::printf("\n%s\n", title);
  std::printf("  %-40s %9s %9s %7s %7s %9s  %s\n", "step", "sent B", "fewest B", "ratio", "cells", "ms", "goal");
  for (const StepFigures& step : steps) {
    if (!step.ran) {
      std::printf("  %-40s n/a: %s\n", step.name.c_str(), step.reason.c_str());
      continue;
    }
    std::printf("  %-40s %9ld %9ld %7s %7d %9.1f  %s\n", step.name.c_str(), step.sentBytes, step.fewestBytes,
                Ratio(step.sentBytes, step.fewestBytes).c_str(), step.changedCells, step.milliseconds,
                GoalOf(step.name));
  }
  std::printf("  (the last step also puts back terminal modes, which no screen shows)\n");
}

struct KeyRun {
  std::string kind;
  KeyRunFigures figures;
};

struct Waiting {
  std::string place;
  WaitFigures figures;
};

struct ProgramFigures {
  std::vector<StepFigures> steps;
  std::vector<KeyRun> keyRuns;
  std::vector<Waiting> waits;
  double firstFrameMs = -1;
  long peakKilobytes = -1;
};

void PrintKeyRuns(const std::vector<KeyRun>& runs) {
  std::printf("  %-40s %12s %10s %10s\n", "CPU per key over 1000 keys, bursts of 20", "ms/key", "CPU ms", "bytes/key");
  for (const KeyRun& run : runs) {
    if (!run.figures.ran) {
      std::printf("  %-40s n/a: %s\n", run.kind.c_str(), run.figures.reason.c_str());
      continue;
    }
    std::printf("  %-40s %12.4f %10.0f %10.1f\n", run.kind.c_str(), run.figures.cpuMillisecondsPerKey,
                run.figures.cpuMillisecondsPerKey * run.figures.keys, run.figures.bytesPerKey);
  }
}

void PrintWaits(const std::vector<Waiting>& waits) {
  std::printf("  %-40s %12s %10s   (goal 0 ms)\n", "CPU while waiting 2 s for a key", "CPU ms", "sent B");
  for (const Waiting& wait : waits) {
    if (!wait.figures.ran) {
      std::printf("  %-40s n/a: %s\n", wait.place.c_str(), wait.figures.reason.c_str());
      continue;
    }
    std::printf("  %-40s %12.1f %10ld\n", wait.place.c_str(), wait.figures.cpuMilliseconds, wait.figures.sentBytes);
  }
}

long PeakOf(const TerminalSession& session) {
  if (!session.terminal || session.terminal->Exited()) return -1;
  return PeakResidentKilobytes(session.terminal->ProgramId());
}

// The scripted session: the menu, the Ycode table, moves, pages, a rename with both
// prompts, a clear, and leaving without saving.
void MeasureEditorSession(const e2e::Sandbox& sandbox, ProgramFigures& figures) {
  TerminalSession session;
  auto& steps = figures.steps;
  steps.push_back(LaunchSession(session, sandbox.Launch(), ShowsText(MenuLastLine), MenuLastLine));
  if (steps.back().ran) figures.firstFrameMs = session.launchMilliseconds;
  figures.waits.push_back({"menu", MeasureWaiting(session, WaitMilliseconds)});

  steps.push_back(RunStep(session, "opening a table", "1\r", ShowsText(GridStatus), GridStatus));
  figures.waits.push_back({"grid", MeasureWaiting(session, WaitMilliseconds)});
  steps.push_back(RunStep(session, "one highlight move", keys::Right));
  steps.push_back(RunKeysOneByOne(session, "100 highlight moves, one at a time",
                                  Concatenate(Repeat(keys::Right, 50), Repeat(keys::Left, 50))));
  steps.push_back(RunStep(session, "100 highlight moves sent at once",
                          Joined(Concatenate(Repeat(keys::Right, 60), Repeat(keys::Left, 40)))));
  // From entry 21 to 69, the last grid row of the first page.
  steps.push_back(RunKeysOneByOne(session, "12 moves down to the last row", Repeat(keys::Down, 12)));
  steps.push_back(RunStep(session, "page change: Down off the last row", keys::Down));
  steps.push_back(RunStep(session, "page change: End", keys::End));
  steps.push_back(RunStep(session, "page change: Home", keys::Home));
  steps.push_back(RunQuietStep(session, "unchanged screen (PgDn, no command)", keys::PageDown));
  steps.push_back(RunStep(session, "rename: the field opens", keys::Enter, ShowsText("Enter new name."),
                          "the rename status"));
  figures.waits.push_back({"name field", MeasureWaiting(session, WaitMilliseconds)});
  steps.push_back(RunKeysOneByOne(session, "typing a name (LDX), one key at a time", {"L", "D", "X"}));
  steps.push_back(RunStep(session, "accepting: the first prompt", keys::Enter, ShowsText("First parm: "),
                          "\"First parm: \""));
  figures.waits.push_back({"operand prompt", MeasureWaiting(session, WaitMilliseconds)});
  steps.push_back(RunStep(session, "the second prompt (B)", "b", ShowsText("Second parm: "), "\"Second parm: \""));
  steps.push_back(RunStep(session, "prompts done (W)", "w", ShowsText(GridStatus), GridStatus));
  // On the renamed entry, so that the clear shows whatever the table held.
  steps.push_back(RunStep(session, "a clear (C on the renamed entry)", "c"));
  steps.push_back(RunStep(session, "leaving the table (Esc)", keys::Escape, ShowsText(MenuLastLine), MenuLastLine));
  steps.push_back(RunStep(session, "leaving the menu (0): save question", "0\r",
                          ShowsText("Update changes? (Y/N)"), "\"Update changes? (Y/N)\""));
  figures.waits.push_back({"save question", MeasureWaiting(session, WaitMilliseconds)});
  figures.peakKilobytes = PeakOf(session);
  steps.push_back(RunStep(session, "answering N: the program ends", "n",
                          [](const e2e::VtermTerminal& terminal) { return terminal.Exited(); }, "the end of the program"));
}

// CPU per key, in a run of its own so that the session's figures stay apart.
void MeasureEditorKeys(const e2e::Sandbox& sandbox, ProgramFigures& figures) {
  TerminalSession session;
  LaunchSession(session, sandbox.Launch(), ShowsText(MenuLastLine), MenuLastLine);
  auto& runs = figures.keyRuns;
  runs.push_back({"menu line input (x, Backspace)", MeasureKeys(session, {"x", std::string(keys::Backspace)}, KeyRunLength)});
  RunStep(session, "opening a table", "1\r", ShowsText(GridStatus), GridStatus);
  runs.push_back({"grid highlight moves (Right, Left)",
                  MeasureKeys(session, {std::string(keys::Right), std::string(keys::Left)}, KeyRunLength)});
  runs.push_back({"grid page changes (End, Home)",
                  MeasureKeys(session, {std::string(keys::End), std::string(keys::Home)}, KeyRunLength)});
  RunStep(session, "rename", keys::Enter, ShowsText("Enter new name."), "the rename status");
  runs.push_back({"name field typing (a, Backspace)", MeasureKeys(session, {"a", std::string(keys::Backspace)}, KeyRunLength)});
  RunStep(session, "abandoning the field", keys::Escape, ShowsText(GridStatus), GridStatus);
  RunStep(session, "leaving the table", keys::Escape, ShowsText(MenuLastLine), MenuLastLine);
  if (session.terminal) {
    session.terminal->Send("0\r");
    session.terminal->WaitForExit(3000);
  }
}

bool VimReady(const e2e::VtermTerminal& terminal) { return terminal.RowText(terminal.Rows()).find("mnemo.tbl") != std::string::npos; }

void MeasureVim(const e2e::Sandbox& sandbox, ProgramFigures& figures) {
  e2e::LaunchOptions options;
  options.program = VimPath;
  options.arguments = {"-u", "NONE", "-N", "mnemo.tbl"};
  options.directory = sandbox.Directory();
  {
    TerminalSession session;
    auto& steps = figures.steps;
    steps.push_back(LaunchSession(session, options, VimReady, "the file name on the last row"));
    if (steps.back().ran) figures.firstFrameMs = session.launchMilliseconds;
    figures.waits.push_back({"normal mode", MeasureWaiting(session, WaitMilliseconds)});
    steps.push_back(RunStep(session, "one cursor move (l)", "l"));
    steps.push_back(RunKeysOneByOne(session, "100 cursor moves, one at a time",
                                    Concatenate(Repeat("l", 50), Repeat("h", 50))));
    steps.push_back(RunStep(session, "100 cursor moves sent at once",
                            Joined(Concatenate(Repeat("l", 60), Repeat("h", 40)))));
    // The table file has no line ends: one long line, so vim has no pages to turn.
    figures.peakKilobytes = PeakOf(session);
    steps.push_back(RunStep(session, "leaving (:q!)", ":q!\r",
                            [](const e2e::VtermTerminal& terminal) { return terminal.Exited(); }, "the end of vim"));
  }
  TerminalSession session;
  LaunchSession(session, options, VimReady, "the file name on the last row");
  figures.keyRuns.push_back({"cursor moves (l, h)", MeasureKeys(session, {"l", "h"}, KeyRunLength)});
  if (session.terminal) {
    session.terminal->Send("\x1b:q!\r");
    session.terminal->WaitForExit(3000);
  }
}

void PrintProgram(const char* name, const ProgramFigures& figures) {
  PrintSteps(name, figures.steps);
  std::printf("\n");
  PrintKeyRuns(figures.keyRuns);
  std::printf("\n");
  PrintWaits(figures.waits);
  std::printf("\n");
  if (figures.firstFrameMs >= 0)
    std::printf("  %-40s %12.1f ms\n", "start to the first complete frame", figures.firstFrameMs);
  else
    std::printf("  %-40s n/a\n", "start to the first complete frame");
  if (figures.peakKilobytes >= 0)
    std::printf("  %-40s %12ld kB\n", "peak resident memory (VmHWM)", figures.peakKilobytes);
  else
    std::printf("  %-40s n/a\n", "peak resident memory (VmHWM)");
}

const StepFigures* FindStep(const ProgramFigures& figures, std::string_view name) {
  for (const StepFigures& step : figures.steps)
    if (step.name == name) return &step;
  return nullptr;
}

std::string StepCell(const StepFigures* step) {
  if (step == nullptr || !step->ran) return "n/a";
  return std::to_string(step->sentBytes) + " B / " + Ratio(step->sentBytes, step->fewestBytes) + "x";
}

std::string Number(double value, const char* format) {
  if (value < 0) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void PrintSideBySide(const ProgramFigures& editor, const ProgramFigures& vim) {
  std::printf("\nSide by side (sent bytes / ratio to the fewest)\n");
  std::printf("  %-36s %22s %22s\n", "", "mnemo", "vim -u NONE -N");
  auto row = [](const char* label, const std::string& left, const std::string& right) {
    std::printf("  %-36s %22s %22s\n", label, left.c_str(), right.c_str());
  };
  row("start-up", StepCell(FindStep(editor, "start-up to the first frame")),
      StepCell(FindStep(vim, "start-up to the first frame")));
  row("one move", StepCell(FindStep(editor, "one highlight move")), StepCell(FindStep(vim, "one cursor move (l)")));
  row("100 moves, one at a time", StepCell(FindStep(editor, "100 highlight moves, one at a time")),
      StepCell(FindStep(vim, "100 cursor moves, one at a time")));
  row("100 moves at once", StepCell(FindStep(editor, "100 highlight moves sent at once")),
      StepCell(FindStep(vim, "100 cursor moves sent at once")));
  auto cpu = [](const ProgramFigures& figures, std::size_t index) {
    return index < figures.keyRuns.size() && figures.keyRuns[index].figures.ran
               ? Number(figures.keyRuns[index].figures.cpuMillisecondsPerKey, "%.4f ms")
               : std::string("n/a");
  };
  row("CPU per move key", cpu(editor, 1), cpu(vim, 0));
  auto wait = [](const ProgramFigures& figures, std::size_t index) {
    return index < figures.waits.size() && figures.waits[index].figures.ran
               ? Number(figures.waits[index].figures.cpuMilliseconds, "%.1f ms")
               : std::string("n/a");
  };
  row("CPU waiting 2 s (menu / normal)", wait(editor, 0), wait(vim, 0));
  row("first complete frame", Number(editor.firstFrameMs, "%.1f ms"), Number(vim.firstFrameMs, "%.1f ms"));
  row("peak resident memory", Number(static_cast<double>(editor.peakKilobytes), "%.0f kB"),
      Number(static_cast<double>(vim.peakKilobytes), "%.0f kB"));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : "./build/mnemo";
  std::printf("Terminal benchmark: %s in an 80x25 xterm-256color pseudo-terminal\n", program.c_str());
  std::printf("Cores: %u online (%ld configured)\n", std::thread::hardware_concurrency(), sysconf(_SC_NPROCESSORS_CONF));
  std::printf("Fewest bytes: per changed run of cells the shortest cursor move, SGR change and UTF-8 glyphs,\n"
              "worked out from the emulator's screens before and after each step; erasing sequences are not\n"
              "counted, so a renderer that uses them can go below 1.00.\n");
  std::printf("CPU time from %s\n", CpuClockSource(getpid()));

  ProgramFigures editor;
  if (access(program.c_str(), X_OK) != 0) {
    std::printf("\nmnemo: n/a: %s is not an executable file\n", program.c_str());
  } else {
    const e2e::Sandbox sandbox(program);
    if (!sandbox.Ready() || !sandbox.WriteFile("mnemo.tbl", TableImage(program))) {
      std::printf("\nmnemo: n/a: no sandbox directory with the program and its table\n");
    } else {
      MeasureEditorSession(sandbox, editor);
      MeasureEditorKeys(sandbox, editor);
      PrintProgram("mnemo", editor);
    }
  }

  if (access(VimPath, X_OK) != 0) {
    std::printf("\nvim: n/a: %s is not installed\n", VimPath);
    return 0;
  }
  ProgramFigures vim;
  const e2e::Sandbox vimSandbox(program);
  if (!vimSandbox.WriteFile("mnemo.tbl", TableImage(program))) {
    std::printf("\nvim: n/a: no directory for the table file\n");
    return 0;
  }
  MeasureVim(vimSandbox, vim);
  PrintProgram("vim -u NONE -N mnemo.tbl", vim);
  PrintSideBySide(editor, vim);
  return 0;
}
