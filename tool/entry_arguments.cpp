/*
 * Turns the entry names of a command line into positions, stopping with a usage complaint at the
 * first that is not an entry.
 */
#include "tool/entry_arguments.h"

#include <algorithm>

#include "platform/text/safe_text.h"
#include "table/entry_name.h"
#include "tool/tool_messages.h"

bool ReadEntryArguments(std::string_view command, std::span<const std::string> arguments,
                        std::vector<int>& positions) {
  for (const std::string& argument : arguments) {
    const std::optional<int> position = EntryOfName(argument);
    if (!position) {
      ComplainOfUsage(std::string(command) + ": not an entry: " + EscapedText(argument) +
                      " (write table:opcode, as 1:05 or \"1 05\")");
      return false;
    }
    // 1:05 and "1 05" name one entry, so it is added once, where first given.
    if (std::find(positions.begin(), positions.end(), *position) == positions.end())
      positions.push_back(*position);
  }
  return true;
}
