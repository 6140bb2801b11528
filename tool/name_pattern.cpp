#include "tool/name_pattern.h"

#include "platform/text/text.h"

namespace {

bool SameByte(char a, char b, bool caseless) {
  return caseless ? AsciiLower(a) == AsciiLower(b) : a == b;
}

}  // namespace

// Greedy with one step back to the last '*': linear in the name for each piece between
// stars, never exponential.
bool MatchesPattern(std::string_view name, std::string_view pattern, bool caseless) {
  std::size_t at = 0, next = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (at < name.size()) {
    if (next < pattern.size() && pattern[next] == '*') {
      star = next++;
      resume = at;
    } else if (next < pattern.size() && SameByte(pattern[next], name[at], caseless)) {
      ++next;
      ++at;
    } else if (star != std::string_view::npos) {
      next = star + 1;
      at = ++resume;
    } else {
      return false;
    }
  }
  while (next < pattern.size() && pattern[next] == '*') ++next;
  return next == pattern.size();
}
