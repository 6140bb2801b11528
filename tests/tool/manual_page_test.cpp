// The manual page holds the same commands and options as the command table: a synopsis line
// and a section for every command, each listing the command's options, and no command or
// option the table does not know.
#include <map>

#include "tests/support/file_contents.h"
#include "tool_fixture.h"

namespace {

using Options = std::set<std::string>;

const std::string PagePath = std::string(MNEMO_SOURCE_DIR) + "/doc/mnemo-table.1";

// Every command in the table with its options, as help --commands and --options list them.
std::map<std::string, Options> TableCommands() {
  std::map<std::string, Options> commands;
  for (const std::string& name : LinesOf(RunProgram({ToolPath(), "help", "--commands"}, {}).out)) {
    Options& options = commands[name];
    for (const std::string& listed : LinesOf(RunProgram({ToolPath(), "help", "--options", name}, {}).out))
      options.insert(listed.substr(0, listed.find('=')));
  }
  return commands;
}

std::string Unescaped(std::string roff) {
  for (std::size_t at; (at = roff.find("\\-")) != std::string::npos;) roff.erase(at, 1);
  for (std::size_t at; (at = roff.find("\\%")) != std::string::npos;) roff.erase(at, 2);
  return roff;
}

// The bold words of a roff line (\fB...\fP) without their escapes.
std::vector<std::string> BoldWords(const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t at = line.find("\\fB"); at != std::string::npos; at = line.find("\\fB", at)) {
    const std::size_t end = line.find("\\f", at + 3);
    words.push_back(Unescaped(line.substr(at + 3, end - at - 3)));
    at = end;
  }
  return words;
}

// The tagged paragraphs of COMMANDS: each command's name and the options its tag names.
std::map<std::string, Options> PageCommands(const std::string& page) {
  std::map<std::string, Options> commands;
  const std::vector<std::string> lines = LinesOf(page);
  bool inCommands = false;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (lines[index].rfind(".SH", 0) == 0) inCommands = lines[index] == ".SH COMMANDS";
    if (!inCommands || lines[index] != ".TP" || index + 1 == lines.size()) continue;
    const std::vector<std::string> words = BoldWords(lines[index + 1]);
    if (words.empty()) continue;
    Options& options = commands[words[0]];
    for (std::size_t word = 1; word < words.size(); ++word)
      if (words[word].starts_with('-')) options.insert(words[word]);
  }
  return commands;
}

TEST_F(ToolTest, ManualPageHasASectionForEveryCommandWithItsOptions) {
  const std::map<std::string, Options> table = TableCommands();
  ASSERT_TRUE(table.contains("export")) << "no command list from the tool";
  EXPECT_EQ(PageCommands(ReadWholeFile(PagePath)), table);
}

// A slipped line break runs one synopsis onto another: every command begins a line of its
// own, naming its options, at either width.
TEST_F(ToolTest, ManualPageSynopsisHasALineForEveryCommand) {
  const std::map<std::string, Options> table = TableCommands();
  for (const char* width : {"-rLL=80n", "-rLL=120n"}) {
    SCOPED_TRACE(width);
    const RunResult page = RunProgram({"groff", "-man", "-Tascii", "-P-cbou", width, PagePath}, {});
    ASSERT_EQ(page.code, 0) << page.err;
    std::vector<std::string> synopsis;
    bool inSynopsis = false;
    for (const std::string& line : LinesOf(page.out)) {
      if (!line.empty() && line[0] != ' ') inSynopsis = line == "SYNOPSIS";
      else if (inSynopsis && !line.empty()) synopsis.push_back(line.substr(line.find_first_not_of(' ')));
    }
    for (const std::string& line : synopsis)
      EXPECT_EQ(line.find("mnemo-table", 1), std::string::npos) << "two synopses on one line: " << line;
    for (const auto& [name, options] : table) {
      const std::string start = "mnemo-table " + name;
      const auto line = std::find_if(synopsis.begin(), synopsis.end(), [&](const std::string& l) {
        return l == start || l.rfind(start + ' ', 0) == 0;
      });
      ASSERT_NE(line, synopsis.end()) << "no synopsis of " << name;
      for (const std::string& option : options) EXPECT_NE(line->find(option), std::string::npos) << option << " in " << *line;
    }
  }
}

}  // namespace
