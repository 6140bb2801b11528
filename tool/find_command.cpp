// find FILE [-i] PATTERN...: the listing lines of the entries whose name, without the blanks
// that pad it, matches a pattern ('*': any run of bytes; -i: letters in either case), in
// file order; exit 1 when none does.
#include "table/listing.h"
#include "tool/commands.h"
#include "tool/name_pattern.h"
#include "tool/table_arguments.h"
#include "tool/table_entries.h"
#include "tool/tool_messages.h"

int RunFind(const CommandLine& line) {
  TableImage image;
  if (!ReadTableArgument(line.operands[0], image)) return ExitTrouble;
  const bool caseless = line.Has("-i");
  std::string text;
  for (int position = 0; position < StoreEntryCount; ++position) {
    const std::string_view name = TrimmedName(image.entries[position]);
    for (std::size_t at = 1; at < line.operands.size(); ++at)
      if (MatchesPattern(name, line.operands[at], caseless)) {
        text += ListingLine(image, position);
        break;
      }
  }
  if (!PrintOut(text)) return ExitTrouble;
  return text.empty() ? ExitDifferent : ExitSuccess;
}
