#pragma once
// What the program sends for the terminal's own state around its screen: the window title,
// xterm's title stack, and the bracketed paste mode.
#include <string>
#include <string_view>

namespace e2e {

inline constexpr std::string_view PushTitle = "\x1b[22;0t";
inline constexpr std::string_view PopTitle = "\x1b[23;0t";
inline constexpr std::string_view PasteModeOn = "\x1b[?2004h";
inline constexpr std::string_view PasteModeOff = "\x1b[?2004l";

// The window title for a table whose path reads so, and the sequence that sets it.
inline std::string WindowTitle(std::string_view shownPath) {
  return "mnemo - " + std::string(shownPath);
}
inline std::string TitleSequence(std::string_view shownPath) {
  return "\x1b]0;" + WindowTitle(shownPath) + "\a";
}

// How often part occurs in text.
inline int Occurrences(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

}  // namespace e2e
