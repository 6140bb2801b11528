#include "tool/usage.h"

#include <algorithm>

#include "tool/commands.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::size_t CommandColumns = 26;

constexpr std::string_view Closing =
    "A file read (the FILE of dump, get, find, textconv, check, export and map, LISTING, OLD,\n"
    "NEW, BASE, THEIRS) may be - for standard input, one of them at most; messages then name it\n"
    "<stdin>. An ENTRY is written 1:05 (or \"1 05\"): the table, the opcode in hex.\n"
    "Exit status: 0 success; 1 failure, or diff found differences, or merge found conflicts, or\n"
    "conflicts found open ones, or find found none, or check found mistakes; 2 a usage error, or\n"
    "diff, merge, find, conflicts, resolve or check could not read or write a table.\n";

}  // namespace

std::string UsageText() {
  const std::string name(ToolName);
  std::string text = "Usage: " + name + " COMMAND ARGUMENTS...\n       " + name + " -h | --help | --version\n\nCommands:\n";
  for (const Command& command : ToolCommands()) {
    std::string line = "  " + std::string(command.name) + ' ' + std::string(command.arguments);
    // Pads to 26 columns so that the summaries line up. A line already 26 or longer still gets one
    // blank: 30 characters become 31, and that summary just starts further right.
    line.resize(std::max(CommandColumns, line.size() + 1), ' ');
    text += line + std::string(command.summary) + '\n';
  }
  return text + '\n' + std::string(Closing);
}
