#include "platform/terminal/terminal_display.h"

#include <time.h>

#include <algorithm>
#include <string>

#include "platform/emulated_pc/screen.h"
#include "platform/terminal/screen_renderer.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/window_title.h"

namespace {

// The terminal's answers to device attributes queries, where its entry has a query: all
// sent before an answered one the terminal has taken for certain.
struct Answers {
  bool asking = false;  // the entry has a query, and none has gone unanswered for long
  bool outstanding = false;
  bool unanswered = false;  // a query went and no answer came since, given up on or not
  bool answeredOnce = false;  // the terminal has shown that it answers
  uint64_t askedAt = 0;     // the bytes written up to the outstanding query, with it
  uint64_t answeredAt = 0;  // those up to the last query answered
  long long askedTime = 0;  // when the outstanding one went, in ms
};

// A frame this large carries a query when none is outstanding, so that a terminal keeping
// up answers in time and the query is a small part of what is sent.
constexpr std::size_t QueryFrameBytes = 200;
// A smaller frame carries one too once more than half a whole frame has gone since the
// last answer, so that a terminal keeping up has answered before a frame would be held
// (a held frame waits for the answer, a round trip): where the query is a twentieth of it
// at most.
constexpr std::size_t QueryShare = 20;
// How long an answer may take: a while, and the time of what went before the query at the
// slowest line worth serving. The first one, before the terminal has shown that it answers,
// and the one awaited at the end wait less, and a few seconds at the most, as a terminal
// that does not answer costs that much.
constexpr long long AnswerWaitMs = 2000;
constexpr long long FirstAnswerWaitMs = 1000;
constexpr long long EndAnswerWaitMs = 500;
constexpr long long SlowestBytesPerSecond = 250;
constexpr long long NoAnswerWaitMs = 5000;

constexpr std::size_t MinimumWholeFrameBytes = ScreenColumns * ScreenRows / 2;

struct DisplayState {
  TerminalDisplayOptions options;
  std::string title;  // what sets our window title; empty: none shown
  bool screenTaken = false;
  bool hasRoom = true;
  bool plainAtLineStart = true;
  bool framePending = true;  // the next present draws even if the generation is unchanged
  uint64_t shownGeneration = 0;
  bool frameHeld = false;  // a newer screen waits for the terminal to take what was sent
  // The largest frame sent, and at least a screen's worth of cells: more than this not
  // yet taken means the terminal is a whole frame behind.
  std::size_t wholeFrameBytes = MinimumWholeFrameBytes;
  Answers answers;
  ScreenRenderer renderer;
  std::string frame;  // reused, so a flush allocates nothing once it has grown
};

DisplayState display;

// xterm: Alt sends ESC rather than setting the eighth bit (saved first, restored at exit).
// Pastes come bracketed, so that the input can tell them from typing.
constexpr std::string_view SaveMetaMode = "\x1B[?1036s";
constexpr std::string_view StartModes = "\x1B[?1036h\x1B[?2004h";
// xterm's title stack keeps the user's title while ours shows. OSC 0 sets the icon name
// too, as the push and the pop take both. It ends with BEL, as xterm's entries end their
// status line. Other terminals that take a title get the entry's own strings around it.
constexpr std::string_view PushTitle = "\x1B[22;0t";
constexpr std::string_view PopTitle = "\x1B[23;0t";
constexpr std::string_view SetTitle = "\x1B]0;";
constexpr std::string_view EndTitle = "\a";
// A terminal of an 8-bit locale is switched to UTF-8 for the glyphs and back to its
// default set at exit; one of a UTF-8 locale is left alone, as it may not take it back.
// So is the Linux console: it starts in UTF-8 mode whatever the locale of a program.
constexpr std::string_view SelectUtf8 = "\x1B%G";
constexpr std::string_view SelectDefaultSet = "\x1B%@";

// saveFirst: the terminal's own meta mode and title are saved (pushed) first, as at the
// start and after the terminal was given back; otherwise they still stand saved.
bool XtermTitle() { return display.options.terminal.title == TitleForm::Xterm; }

const RendererOptions& Controls() { return display.options.terminal.controls; }

void WriteStartModes(bool saveFirst) {
  std::string modes = saveFirst ? std::string(SaveMetaMode) : std::string();
  modes += StartModes;
  if (!display.options.utf8Locale) modes += SelectUtf8;
  if (!display.title.empty() && saveFirst && XtermTitle()) modes += PushTitle;
  modes += display.title;
  WriteToTerminal(modes);
}

void UpdateRestoreText() {
  // The colours are reset first, so that a row scrolled in below is blank.
  std::string text = "\x1B[0m";
  if (Controls().cursorVisibility) text += "\x1B[?25h";
  text += "\x1B[?7h\x1B[?1036r\x1B[?2004l";
  if (Controls().linuxConsole) text += "\x1B[?0c\x1B[10]\x1B[11]";
  else if (Controls().cursorShape) text += "\x1B[0 q";
  if (!display.options.utf8Locale) text += SelectDefaultSet;
  if (!display.title.empty() && XtermTitle()) text += PopTitle;
  if (display.screenTaken && display.hasRoom) AppendLeavingPosition(CurrentScreen(), text);
  else if (display.screenTaken || !display.plainAtLineStart) text += "\r\n";  // after the notice or a partial line
  SetRestoreText(text);
}

void ShowSizeNotice(int columns, int rows) {
  WriteToTerminal("\x1B[0m\x1B[?7h\x1B[H\x1B[2J" + SizeNoticeText(columns, rows));
}

}  // namespace

void StartTerminalDisplay(TerminalDisplayOptions options) {
  display.options = options;
  display.options.utf8Locale = options.utf8Locale || Controls().linuxConsole;
  display.answers.asking = !options.terminal.attributesQuery.empty();
  StartScreenRenderer(display.renderer, Controls());
  WriteStartModes(true);
  UpdateRestoreText();
}

void WriteTerminalPlainText(std::string_view text) {
  if (text.empty()) return;
  WriteToTerminal(text);
  display.plainAtLineStart = text.back() == '\n' || text.back() == '\r';
  UpdateRestoreText();
}

void TakeTerminalScreen() {
  display.screenTaken = true;
  RefreshTerminalDisplay(false);
}

namespace {

long long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Appends the query to what is about to be written.
void Ask(std::string& out) {
  Answers& answers = display.answers;
  out += display.options.terminal.attributesQuery;
  answers.outstanding = true;
  answers.unanswered = true;
  answers.askedAt = TerminalBytesWritten() + out.size();
  answers.askedTime = NowMs();
}

// How long after it went the last query's answer may take: base, and the time of what the
// terminal had to take before it.
long long AnswerTimeMs(long long base) {
  const Answers& answers = display.answers;
  const auto before = static_cast<long long>(answers.askedAt - answers.answeredAt);
  return base + before * 1000 / SlowestBytesPerSecond;
}

// A query left unanswered for longer than its answer can take: the terminal does not
// answer, and is asked no more.
void GiveUpOnSilence() {
  Answers& answers = display.answers;
  if (!answers.outstanding) return;
  const long long wait = answers.answeredOnce ? AnswerTimeMs(AnswerWaitMs)
                                              : std::min(AnswerTimeMs(FirstAnswerWaitMs), NoAnswerWaitMs);
  if (NowMs() - answers.askedTime <= wait) return;
  answers.asking = false;
  answers.outstanding = false;
}

// What the terminal may not have taken yet.
std::size_t Untaken() {
  const auto queued = static_cast<std::size_t>(TerminalOutputPending());
  if (!display.answers.asking) return queued;
  return std::max(queued, static_cast<std::size_t>(TerminalBytesWritten() - display.answers.answeredAt));
}

// Whether a frame of this size carries a query, none being outstanding.
bool QueryPays(std::size_t frameBytes) {
  if (frameBytes >= QueryFrameBytes) return true;
  const std::size_t query = display.options.terminal.attributesQuery.size();
  return frameBytes >= QueryShare * query && 2 * (Untaken() + frameBytes) > display.wholeFrameBytes;
}

// mayHold false: the frame goes whatever the terminal has not taken, as the last one does.
void Present(bool mayHold) {
  // Continued after a stop, before the input loop has seen it: the terminal is cooked
  // again and its contents unknown.
  if (!RawModeActive()) {
    RefreshTerminalDisplay(true);
    return;
  }
  if (!display.screenTaken || !display.hasRoom) return;
  const uint64_t generation = ScreenGeneration();
  display.frameHeld = false;
  if (!display.framePending && generation == display.shownGeneration) return;
  Answers& answers = display.answers;
  if (mayHold) {
    GiveUpOnSilence();
    display.frameHeld = Untaken() > display.wholeFrameBytes;
    if (display.frameHeld) {
      // Behind by small frames only: asked now, so that the answer says when it caught up.
      if (answers.asking && !answers.outstanding) {
        std::string query;
        Ask(query);
        WriteToTerminal(query);
      }
      return;
    }
  }
  display.frame.clear();
  RenderScreen(display.renderer, CurrentScreen(), display.frame);
  display.wholeFrameBytes = std::max(display.wholeFrameBytes, display.frame.size());
  if (mayHold && answers.asking && !answers.outstanding && QueryPays(display.frame.size())) Ask(display.frame);
  if (!display.frame.empty()) WriteToTerminal(display.frame);
  display.shownGeneration = generation;
  display.framePending = false;
  UpdateRestoreText();
}

}  // namespace

void PresentTerminalScreen() { Present(true); }

void RefreshTerminalDisplay(bool continued) {
  if (continued) {
    // A stop the program saw gave the terminal back; after one it never saw (SIGSTOP) the
    // shell may still have reset the terminal (bash turns bracketed paste off at its prompt).
    // Either way raw mode and the modes are set again.
    const bool givenBack = !RawModeActive();
    if (!EnterRawMode()) return;
    WriteStartModes(givenBack);
  }
  if (!display.screenTaken) return;
  int columns = ScreenColumns;
  int rows = ScreenRows;
  // A terminal that cannot tell its size gets the benefit of the doubt.
  const bool known = TerminalSize(columns, rows);
  display.hasRoom = !known || (columns >= ScreenColumns && rows >= ScreenRows);
  ForgetTerminalContents(display.renderer, columns, rows);
  display.framePending = true;
  if (display.hasRoom) PresentTerminalScreen();
  else ShowSizeNotice(columns, rows);
  UpdateRestoreText();
}

bool TerminalHasRoom() { return display.hasRoom; }

bool TerminalFrameHeld() { return display.frameHeld; }

void TerminalAnswered() {
  Answers& answers = display.answers;
  answers.unanswered = false;
  if (!answers.outstanding) return;
  answers.outstanding = false;
  answers.answeredOnce = true;
  answers.answeredAt = answers.askedAt;
  if (display.frameHeld) PresentTerminalScreen();
}

void EchoBreakOnSizeNotice() {
  if (!display.hasRoom) WriteToTerminal("^C");
}

void ShowTerminalTitle(const std::string& fullPath) {
  const TerminalCapabilities& terminal = display.options.terminal;
  if (terminal.title == TitleForm::None) return;
  display.title = XtermTitle() ? std::string(SetTitle) + WindowTitleText(fullPath) + std::string(EndTitle)
                               : terminal.titleStart + WindowTitleText(fullPath) + terminal.titleEnd;
  WriteToTerminal(XtermTitle() ? std::string(PushTitle) + display.title : display.title);
  UpdateRestoreText();
}

void SoundTerminalTone() {
  PresentTerminalScreen();
  // The Linux console's bell is set to the PC's tone each time; its defaults come back at exit.
  WriteToTerminal(Controls().linuxConsole ? std::string_view("\x1B[10;440]\x1B[11;100]\a")
                                               : "\a");
}

void FinishTerminalDisplay() {
  Present(false);
  // An answer still to come would reach whatever reads the terminal next: it is awaited,
  // one given up on too, as long as what went before its query can take on a slow line.
  const Answers& answers = display.answers;
  const long long now = NowMs();
  const long long end = std::min(std::max(now, answers.askedTime + AnswerTimeMs(0)) + EndAnswerWaitMs, now + NoAnswerWaitMs);
  while (answers.unanswered && NowMs() < end) WaitForTerminalInput(static_cast<int>(end - NowMs()));
  UpdateRestoreText();
  RestoreTerminal();
}

void ResetTerminalDisplay() { display = DisplayState{}; }
