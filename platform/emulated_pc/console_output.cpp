/*
 * Puts console text into the emulated screen at its cursor and, until the first ClearScreen, also
 * sends it to the terminal as plain text. WriteText and the glyph writers first pass
 * OutputAllowed, then PutAtCursor handles the bytes one by one, with PutCharacter obeying controls
 * or PutGlyph showing them. WriteConsoleRaw skips that check for messages that must appear. Key
 * reads come from the keyboard queue and, like text output, end the program when a Ctrl-Break is
 * pending. The Console record is shared with the line input; the cursor itself lives in the screen
 * state.
 */
#include <cstdlib>
#include <string>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/console_state.h"
#include "platform/emulated_pc/display_backend.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/text/mik_glyphs.h"
#include "platform/text/safe_text.h"
#include "platform/emulated_pc/screen.h"
#include "platform/system/host.h"

ConsoleState Console;

namespace {

constexpr uint8_t BlinkBit = 0x80;
constexpr int BreakExitCode = 255;

// On the last row the row number stays and the screen moves up instead, its new bottom row blank
// in the console's colours.
void AdvanceRow(int& row) {
  if (row < ScreenRows) {
    ++row;
  } else {
    ScrollScreenUp(Console.attribute);
  }
}

// The low four bits of the attribute are the foreground and the high four the background: 0x17 is
// 7 on 1. The wrap comes at once after the last column, so a full row followed by CR LF leaves an
// empty row, and a glyph in the bottom right cell scrolls.
void PutGlyph(uint8_t character, int& column, int& row) {
  WriteScreen(column, row, &character, 1, Console.attribute & 0x0F, Console.attribute >> 4,
              CharsWithAttribute);
  if (column < ScreenColumns) {
    ++column;
  } else {
    column = 1;
    AdvanceRow(row);
  }
}

void PutCharacter(uint8_t character, int& column, int& row) {
  switch (character) {
    case 7:
      SoundTone();
      break;
    case 8:
      // Steps back without erasing and never goes up to the row before.
      if (column > 1) --column;
      break;
    case 10:
      AdvanceRow(row);
      break;
    case 13:
      column = 1;
      break;
    default:
      PutGlyph(character, column, row);
  }
}

void PutAtCursor(std::string_view bytes, void (*put)(uint8_t, int&, int&)) {
  int column = CursorColumn();
  int row = CursorRow();
  for (char character : bytes) {
    put(static_cast<uint8_t>(character), column, row);
    // Stored after each byte, since a bell among them presents the screen and should find the
    // cursor up to date.
    SetCursorPosition(column, row);
  }
}

void WriteBlanks(int column, int row, int count) {
  const std::string blanks(count, ' ');
  WriteScreen(column, row, blanks.data(), count, Console.attribute & 0x0F, Console.attribute >> 4,
              CharsWithAttribute);
}

// Until the screen is taken, output also goes to the terminal as plain text.
void WritePlainText(const std::string& text) {
  if (!text.empty()) Display().writePlainText(text);
}

// The console's text as plain text: the bell is left out, as the tone sounds it.
std::string PlainTextOf(std::string_view text) {
  std::string withoutBells;
  for (char character : text) {
    if (character != '\a') withoutBells += character;
  }
  std::string plain;
  AppendPlainText(withoutBells, plain);
  return plain;
}

// Every byte as its glyph, as the screen shows it.
std::string GlyphText(std::string_view bytes) {
  std::string text;
  for (char byte : bytes) text += MikGlyphs[static_cast<uint8_t>(byte)];
  return text;
}

// The rules of all text output: a pending break ends the program, a pending status
// silences the text.
bool OutputAllowed() {
  // The break comes first, so a pending status cannot keep Ctrl-Break from ending the program.
  EndOnPendingBreak();
  return !IoStatusPending();
}

// Screen bytes put as glyphs under the rules of text output; until the screen is taken the
// terminal gets plainOf(source) for them.
void WriteAsGlyphs(std::string_view screenBytes, std::string_view source,
                   std::string (*plainOf)(std::string_view)) {
  if (!OutputAllowed()) return;
  // Made from the source, not the screen bytes: a path reaches the terminal from its UTF-8 form.
  if (!Console.screenTaken) WritePlainText(plainOf(source));
  PutAtCursor(screenBytes, PutGlyph);
}

}  // namespace

void WriteConsoleRaw(std::string_view text) {
  if (!Console.screenTaken) WritePlainText(PlainTextOf(text));
  PutAtCursor(text, PutCharacter);
}

void EndOnPendingBreak() {
  if (!TakeBreak()) return;
  // WriteText would stay silent under a pending I/O status, and the "^C" would be lost.
  WriteConsoleRaw("^C\r\n");
  EndProgram(BreakExitCode);
}

uint8_t ConsoleAttribute() { return Console.attribute; }

void ClearScreen() {
  if (!Console.screenTaken) {
    // The terminal gets no more plain text from here on, and later clears do not take the screen
    // again.
    Console.screenTaken = true;
    Display().takeScreen();
  }
  WriteBlanks(1, 1, ScreenColumns * ScreenRows);
  SetCursorPosition(1, 1);
}

void ClearToEndOfLine() {
  // The cursor's own cell is included: from column 78 of 80, three cells are blanked. The cursor
  // stays.
  WriteBlanks(CursorColumn(), CursorRow(), ScreenColumns - CursorColumn() + 1);
}

void MoveCursor(int column, int row) { SetCursorPosition(column, row); }

int CursorColumn() { return CurrentScreen().cursorColumn; }

int CursorRow() { return CurrentScreen().cursorRow; }

void WriteText(std::string_view text) {
  if (OutputAllowed()) WriteConsoleRaw(text);
}

void WriteTextRight(std::string_view text, int width) {
  // "42" in width 5 gets three blanks; a text wider than the field is written whole.
  const int padding = width - static_cast<int>(text.size());
  WriteText(std::string(padding > 0 ? padding : 0, ' ') + std::string(text));
}

void WriteLineEnd() { WriteText("\r\n"); }

void WriteGlyphs(std::string_view bytes) { WriteAsGlyphs(bytes, bytes, GlyphText); }

void WritePathText(std::string_view path) {
  WriteAsGlyphs(ScreenBytesOfUtf8(path), path, TerminalSafeText);
}

namespace {

uint8_t ReadKeyFrom(bool typedOnly) {
  EndOnPendingBreak();
  // The second half of an extended key comes before the queue is touched: 0x48E0 gives 0, then
  // 0x48. The value -1 means none, as 0 can be a scan code.
  if (Console.pendingScan >= 0) {
    const auto scan = static_cast<uint8_t>(Console.pendingScan);
    Console.pendingScan = -1;
    return scan;
  }
  QueuedKey queued = TakeQueuedKey();
  EndOnPendingBreak();
  while (typedOnly && queued.pasted) {
    queued = TakeQueuedKey();
    // A break ends the wait with key 0, not pasted, which leaves the loop and would pass for an
    // extended key without this check.
    EndOnPendingBreak();
  }
  const KeyCode key = queued.key;
  // Keypad Enter (scan 0xE0, character 13) is plain Enter here.
  if (!IsExtendedKey(key)) return KeyCharacter(key);
  Console.pendingScan = KeyScan(key);
  return 0;
}

}  // namespace

uint8_t ReadKey() { return ReadKeyFrom(false); }

uint8_t ReadTypedKey() { return ReadKeyFrom(true); }

void SoundTone() {
  Display().present();
  Display().tone();
}

void EndProgram(int exitCode) {
  Display().present();
  Host().exit(exitCode);
  std::abort();  // a backend's exit never returns
}

void ResetConsole() {
  const ScreenState& screen = CurrentScreen();
  Console = ConsoleState{};
  // Read before the cursor moves to (1, 1), and after the record is replaced, which would
  // overwrite it. An attribute 0x87 becomes 0x07.
  Console.attribute = screen.cells[screen.cursorRow - 1][screen.cursorColumn - 1].attribute & ~BlinkBit;
  TakeBreak();
  SetCursorPosition(1, 1);
}

int PollIoStatus() {
  const int polled = Console.ioStatus;
  Console.ioStatus = 0;
  return polled;
}

bool IoStatusPending() { return Console.ioStatus != 0; }

void FailIo(int failure) { Console.ioStatus = failure; }
