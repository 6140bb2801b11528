#include "tool/tool_messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/text/safe_text.h"
#include "platform/system/files.h"
#include "platform/system/signal_handlers.h"

std::string ShownPath(const std::string& path) { return path == "-" ? "<stdin>" : EscapedText(path); }

std::string ReasonText(int error) { return error == 0 ? std::string() : ": " + FileErrorText(error); }

std::string CannotText(std::string_view action, const std::string& path, int error) {
  return "cannot " + std::string(action) + ' ' + ShownPath(path) + ReasonText(error);
}

std::string SafeLines(std::string_view text) {
  std::string safe;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    safe += EscapedText(text.substr(start, end - start));
    if (end < text.size()) safe += '\n';
    start = end + 1;
  }
  return safe;
}

void WriteError(std::string_view text) {
  const std::string safe = SafeLines(text);
  std::fwrite(safe.data(), 1, safe.size(), stderr);
}

void Complain(std::string_view message) { WriteError(std::string(ToolName) + ": " + std::string(message) + '\n'); }

bool PrintOut(std::string_view text) {
  // Cleared first, so that a failure that sets no errno yields an empty reason, not a stale one.
  // The flush brings out errors that buffering would otherwise hold back past the return value.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
  // A reader that has read all it wanted (head) is no failure.
  if (IsReaderGone(errno)) return true;
  Complain("cannot write standard output" + ReasonText(errno));
  return false;
}

bool PrintReport(std::string_view text) { return PrintOut(SafeLines(text)); }

void ComplainOfUsage(std::string_view message) {
  Complain(message);
  WriteError("Try '" + std::string(ToolName) + " --help'.\n");
}
