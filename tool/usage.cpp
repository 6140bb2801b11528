#include "tool/usage.h"

#include <algorithm>
#include <vector>

#include "tool/tool_messages.h"

namespace {

constexpr std::size_t CommandColumns = 26;
constexpr std::size_t HelpWidth = 79;  // an 80-column terminal, without its last column

constexpr std::string_view Closing =
    "A file read (the FILE of dump, get, find, textconv, check, export and map, LISTING, OLD,\n"
    "NEW, BASE, THEIRS) may be - for standard input, one of them at most; messages then name it\n"
    "<stdin>. An ENTRY is written 1:05 (or \"1 05\"): the table, the opcode in hex.\n"
    "Exit status: 0 success; 1 failure, or diff found differences, or merge found conflicts, or\n"
    "conflicts found open ones, or find found none, or check found mistakes; 2 a usage error, or\n"
    "diff, merge, find, conflicts, resolve or check could not read or write a table.\n"
    "A command's own help: mnemo-table help COMMAND, or mnemo-table COMMAND --help.\n";

constexpr OptionHelp HelpOption = {"-h, --help", "", "print this help"};

// The words of text in lines of at most HelpWidth columns; the first line goes after lead
// (which may be longer than indent), the others after indent blanks.
std::string Wrapped(std::string_view text, std::string lead, std::size_t indent) {
  std::string result, line = std::move(lead);
  bool lineHasWord = false;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (lineHasWord && line.size() + 1 + word.size() > HelpWidth) {
      result += line + '\n';
      line.assign(indent, ' ');
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
  }
  if (!lineHasWord) line.erase(line.find_last_not_of(' ') + 1);
  return result + line + '\n';
}

std::string OptionName(const OptionHelp& option) {
  std::string name(option.name);
  if (name.ends_with('=')) name.pop_back();
  return option.value.empty() ? name : name + ' ' + std::string(option.value);
}

// The row's help for that option; one without gives only the option's name.
OptionHelp HelpOf(const Command& command, std::string_view option) {
  for (const OptionHelp& help : command.optionHelp)
    if (help.name == option) return help;
  return {option, option.ends_with('=') ? "VALUE" : "", ""};
}

std::string SynopsisOf(const Command& command) {
  return std::string(ToolName) + ' ' + std::string(command.name) +
         (command.arguments.empty() ? "" : ' ' + std::string(command.arguments));
}

}  // namespace

std::string UsageText() {
  const std::string name(ToolName);
  std::string text = "Usage: " + name + " COMMAND ARGUMENTS...\n       " + name + " -h | --help | --version\n\nCommands:\n";
  for (const Command& command : ToolCommands()) {
    std::string line = "  " + std::string(command.name) + ' ' + std::string(command.arguments);
    line.resize(std::max(CommandColumns, line.size() + 1), ' ');
    text += line + std::string(command.summary) + '\n';
  }
  return text + '\n' + std::string(Closing);
}

std::string CommandHelpText(const Command& command) {
  std::string text = "Usage: " + SynopsisOf(command) + "\n\n";
  text += Wrapped(command.description.empty() ? command.summary : command.description, "", 0);
  std::vector<OptionHelp> options;
  for (const std::string_view option : command.options) options.push_back(HelpOf(command, option));
  options.push_back(HelpOption);
  std::size_t column = 0;
  for (const OptionHelp& option : options) column = std::max(column, OptionName(option).size() + 4);
  text += "\nOptions:\n";
  for (const OptionHelp& option : options) {
    std::string lead = "  " + OptionName(option);
    lead.resize(column, ' ');
    text += Wrapped(option.text, lead, column);
  }
  if (!command.exitStatus.empty()) text += '\n' + Wrapped(command.exitStatus, "Exit status: ", 2);
  return text;
}

std::string CommandNamesText() {
  std::string text;
  for (const Command& command : ToolCommands()) text += std::string(command.name) + '\n';
  return text;
}

std::string OptionNamesText(const Command& command) {
  std::string text;
  for (const std::string_view option : command.options)
    text += std::string(option) + std::string(HelpOf(command, option).choices) + '\n';
  return text;
}
