// The size notice: what to do, in lines broken between words to fit the terminal.
#include "platform/terminal/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

std::string Sentence(int columns, int rows) {
  return "mnemo needs a terminal of at least 80x25; this one is " + std::to_string(columns) +
         "x" + std::to_string(rows) + ". Make the window larger, or press Ctrl-C to quit.";
}

TEST(SizeNotice, FitsAnEightyColumnTerminalInTwoLines) {
  EXPECT_EQ(SizeNoticeText(80, 24),
            "mnemo needs a terminal of at least 80x25; this one is 80x24. Make the window\r\n"
            "larger, or press Ctrl-C to quit.");
}

// At any width the lines hold the sentence whole, each as full as the width allows.
TEST(SizeNotice, BreaksBetweenWordsAtEveryWidth) {
  for (int columns = 9; columns <= 200; ++columns) {
    const std::vector<std::string> lines = Lines(SizeNoticeText(columns, 7));
    std::string joined;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const std::string& line = lines[index];
      EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << columns << ": " << line;
      EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << columns;
      if (index + 1 < lines.size()) {
        const std::string next = lines[index + 1].substr(0, lines[index + 1].find(' '));
        EXPECT_GT(line.size() + 1 + next.size(), static_cast<std::size_t>(columns))
            << columns << ": \"" << next << "\" would have fitted after " << line;
      }
      joined += (index > 0 ? " " : "") + line;
    }
    EXPECT_EQ(joined, Sentence(columns, 7));
  }
}

// A word wider than the terminal stands on a line of its own, for the terminal to wrap.
TEST(SizeNotice, LeavesAWordWiderThanTheTerminalWhole) {
  const std::vector<std::string> lines = Lines(SizeNoticeText(4, 30));
  EXPECT_EQ(lines[0], "mnemo");
  EXPECT_EQ(lines[1], "needs");
  EXPECT_EQ(lines[2], "a");
  EXPECT_EQ(lines[3], "terminal");
}

}  // namespace
