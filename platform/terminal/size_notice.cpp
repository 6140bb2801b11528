/*
 * Wraps greedily: the message is cut at its spaces, and a word joins the current line while it
 * fits, else starts the next.
 */
#include "platform/terminal/size_notice.h"

#include "platform/emulated_pc/screen.h"

namespace {

std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + 'x' + std::to_string(rows);
}

}  // namespace

std::string SizeNoticeText(int columns, int rows) {
  const std::string text = "mnemo needs a terminal of at least " +
                           SizeText(ScreenColumns, ScreenRows) + "; this one is " +
                           SizeText(columns, rows) +
                           ". Make the window larger, or press Ctrl-C to quit.";
  // Zero or negative columns count as 1, since a negative value cast to size_t would become huge
  // and never wrap.
  const auto width = static_cast<std::size_t>(columns > 0 ? columns : 1);
  std::string lines;
  std::size_t lineLength = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::size_t word = end - start;
    // The 1 is the joining space: at width 10, "mnemo needs" takes 5 + 1 + 5 = 11 and breaks.
    if (lineLength > 0 && lineLength + 1 + word > width) {
      lines += "\r\n";
      lineLength = 0;
    } else if (lineLength > 0) {
      lines += ' ';
      ++lineLength;
    }
    lines.append(text, start, word);
    lineLength += word;
    start = end + 1;
  }
  return lines;
}
