#pragma once
// Bytes of unknown origin, such as a file's path, made safe to show: as UTF-8 for a
// terminal and as bytes for the text screen. No control character (C0, DEL, C1) and no
// byte that begins no valid UTF-8 character (a stray continuation, a truncated or overlong
// sequence, a surrogate, a code point past U+10FFFF) reaches either as itself.
#include <string>
#include <string_view>

// UTF-8 that a terminal shows and never obeys: every valid character but a control as it
// is; each byte of a control or of no valid character as its MIK glyph, as the PC screen
// shows that byte (CR as U+266A, ESC as U+2190, a Latin-1 0xE9 as U+0398).
std::string TerminalSafeText(std::string_view bytes);

// Text for a line of messages: every valid character but a control as it is; each byte of
// a control or of no valid character as \xHH ("\x1B" for ESC).
std::string EscapedText(std::string_view bytes);

// Text screen bytes for UTF-8 text: printable ASCII as it is, a character of the upper
// half of the MIK code page as its byte, and '?' for anything else: a control or a
// character the code page lacks (one '?' each), or a byte of no valid character (one each).
std::string ScreenBytesOfUtf8(std::string_view text);

// Console text written before the screen is taken: printable ASCII, CR and LF as they
// are, any other byte as its glyph.
void AppendPlainText(std::string_view text, std::string& out);
