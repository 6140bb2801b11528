// get FILE ENTRY...: the listing line of each entry named, in the order named.
#include "table/listing.h"
#include "tool/commands.h"
#include "tool/entry_arguments.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

int RunGet(const CommandLine& line) {
  std::vector<int> positions;
  if (!ReadEntryArguments("get", std::span(line.operands).subspan(1), positions)) return ExitUsage;
  TableImage image;
  if (!ReadTableArgument(line.operands[0], image)) return ExitFailure;
  std::string text;
  for (const int position : positions) text += ListingLine(image, position);
  return PrintOut(text) ? ExitSuccess : ExitFailure;
}
