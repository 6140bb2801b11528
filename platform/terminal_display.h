#pragma once
// What the terminal shows: the program's plain text until it takes the screen, then the
// emulated screen, or a notice while the terminal is smaller than the screen; the restore
// text is kept in step so that any way out leaves the terminal usable.
#include <string_view>

// utf8Locale: the locale names UTF-8, so the terminal is taken to expect it already.
void StartTerminalDisplay(bool linuxConsole, bool utf8Locale);
// The console's plain text, already UTF-8 with no control but CR and LF.
void WriteTerminalPlainText(std::string_view text);
void TakeTerminalScreen();
// Sends what changed since the last flush, in one write.
void PresentTerminalScreen();
// After a resize, or a stop and continue (modesLost): looks at the size again and shows
// the notice or the whole screen.
void RefreshTerminalDisplay(bool modesLost);
bool TerminalHasRoom();
// A Ctrl-C typed while the size notice shows is echoed after it, as a terminal would.
void EchoBreakOnSizeNotice();
void SoundTerminalTone();
// The last frame, the cursor where the emulated one stands, the terminal's modes back.
void FinishTerminalDisplay();
