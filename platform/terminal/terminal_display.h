#pragma once
// What the terminal shows: the program's plain text until it takes the screen, then the
// emulated screen, or a notice while the terminal is smaller than the screen; the restore
// text is kept in step so that any way out leaves the terminal usable.
#include <string>
#include <string_view>

#include "platform/terminal/terminal_capabilities.h"

struct TerminalDisplayOptions {
  bool utf8Locale = true;  // the locale names UTF-8, so the terminal is taken to expect it
  TerminalCapabilities terminal;
};

void StartTerminalDisplay(TerminalDisplayOptions options);
// The console's plain text, already UTF-8 with no control but CR and LF.
void WriteTerminalPlainText(std::string_view text);
void TakeTerminalScreen();
// Sends what changed since the last flush, in one write. While the terminal has not taken
// more than a whole frame of what was sent, nothing is written: the screen is held, and
// only its newest state goes once the terminal has caught up. What it has not taken is
// what the system counts as not sent yet (a serial line's queue) or, where the system
// cannot tell (a pseudo-terminal), all sent after the last device attributes query that
// the terminal has answered; a query goes with a large frame now and then, where the
// entry has one, or with a smaller one before what is not known taken comes to a whole
// frame, and once one goes unanswered for long no other is sent.
void PresentTerminalScreen();
// A screen is held for a terminal that is behind: the input loop waits for the terminal to
// take output too, and presents again when it does.
bool TerminalFrameHeld();
// The terminal answered a device attributes query: it has taken all sent before it.
void TerminalAnswered();
// After a resize, or a continue: looks at the size again and shows the notice or the whole
// screen. On every continue, whether or not the stop was seen, raw mode and the terminal's
// modes (meta key, bracketed paste, character set, title) are set again first.
void RefreshTerminalDisplay(bool continued);
bool TerminalHasRoom();
// A Ctrl-C typed while the size notice shows is echoed after it, as a terminal would.
void EchoBreakOnSizeNotice();
// Once: the window title names the file by its full path from now on, where the terminal's
// entry says it takes a title; the title of before comes back whenever the terminal is given back.
void ShowTerminalTitle(const std::string& fullPath);
void SoundTerminalTone();
// The last frame, the cursor where the emulated one stands, the terminal's modes back.
void FinishTerminalDisplay();
// As at start-up: nothing shown, nothing held, no options.
void ResetTerminalDisplay();
