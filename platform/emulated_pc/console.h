#pragma once
// Console text services: text written at the cursor in the console's colours with the
// controls 7, 8, 10 and 13, wrap after column 80 and scroll after row 25, and bytes or
// paths written so that none of them acts as a control; the line input
// with echo; the number reader; the one-key read; the tone; the pending I/O status; and
// Ctrl-Break, noticed at the next key read or text output.
#include <cstdint>
#include <string_view>

// The console's colours: the attribute under the cursor at start, blink bit cleared.
uint8_t ConsoleAttribute();

void ClearScreen();
void ClearToEndOfLine();
void MoveCursor(int column, int row);  // a position off the screen is ignored
int CursorColumn();
int CursorRow();

// Text output does nothing while an I/O status is pending.
void WriteText(std::string_view text);
// The text right-aligned in a field of width columns, blanks in front.
void WriteTextRight(std::string_view text, int width);
void WriteLineEnd();
// Bytes at the cursor as WriteText writes them, but each one shown as its glyph, 7, 8, 10
// and 13 included: none acts as a control.
void WriteGlyphs(std::string_view bytes);
// A file's path at the cursor, as WriteText writes, but its bytes never act as controls:
// the screen gets ScreenBytesOfUtf8 of it, the terminal's plain text TerminalSafeText.
void WritePathText(std::string_view path);

// Reads a number from the line input as the menu needs it: skips blanks, controls and line
// ends (asking for more lines), takes a run of at most 32 characters, accepts an optional
// sign and decimal up to 2147483647 or $ and hex fitting 32 bits, and yields the low 16
// bits as signed. A run that is no number gives 0 and leaves the I/O status pending.
int16_t ReadNumber();
// Drops the rest of the current input line, up to and including its line end.
void DiscardInputLine();

// One key without echo: a character, or 0 and then the scan code on the next call.
uint8_t ReadKey();
// ReadKey for a question that only the user's own keys may answer: keys that came in a
// paste are taken and dropped.
uint8_t ReadTypedKey();

// 440 Hz for 100 ms; the screen is shown first.
void SoundTone();

// The I/O status rule: a failing operation leaves a status pending; a poll returns it and
// clears it; a later failure replaces it.
int PollIoStatus();
bool IoStatusPending();
void FailIo(int status);

constexpr int IoStatusNotANumber = 106;

[[noreturn]] void EndProgram(int exitCode);

// Back to the state at start: no status, no break, empty line input, cursor at (1, 1).
void ResetConsole();
