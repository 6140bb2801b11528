#pragma once
// What the program sends for the terminal's own state around its screen: the bracketed
// paste mode.
#include <string>
#include <string_view>

namespace e2e {

inline constexpr std::string_view PasteModeOn = "\x1b[?2004h";
inline constexpr std::string_view PasteModeOff = "\x1b[?2004l";

// How often part occurs in text.
inline int Occurrences(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace e2e
