#pragma once
// Keys as an xterm (normal cursor mode, meta sends escape) sends them.
#include <string>
#include <string_view>

namespace e2e::keys {

inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Home = "\x1b[H";
inline constexpr std::string_view End = "\x1b[F";
inline constexpr std::string_view Insert = "\x1b[2~";
inline constexpr std::string_view Delete = "\x1b[3~";
inline constexpr std::string_view PageUp = "\x1b[5~";
inline constexpr std::string_view PageDown = "\x1b[6~";
inline constexpr std::string_view F1 = "\x1bOP";
inline constexpr std::string_view CtrlRight = "\x1b[1;5C";
inline constexpr std::string_view CtrlHome = "\x1b[1;5H";
inline constexpr std::string_view CtrlEnd = "\x1b[1;5F";
inline constexpr std::string_view AltE = "\x1b" "e";
inline constexpr std::string_view AltR = "\x1b" "r";
inline constexpr std::string_view AltX = "\x1b" "x";
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view KeypadEnter = "\n";  // as tmux sends it
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view CtrlH = "\x08";
inline constexpr std::string_view Tab = "\t";
inline constexpr std::string_view CtrlC = "\x03";
// Esc alone: the program tells it from a sequence by the silence after it (50 ms), so the
// next key goes in a write of its own once the program waits again. EscapeSilenceMs: a
// pause longer than that silence, for the cases about bytes that come late.
inline constexpr std::string_view Escape = "\x1b";
inline constexpr int EscapeSilenceMs = 90;

// Text pasted while bracketed paste is on, between its markers. A paste whose end marker
// never comes ends after a silence of 1 s in the program.
inline constexpr std::string_view PasteStart = "\x1b[200~";
inline constexpr std::string_view PasteEnd = "\x1b[201~";
inline std::string Pasted(std::string_view text) {
  return std::string(PasteStart) + std::string(text) + std::string(PasteEnd);
}

}  // namespace e2e::keys
