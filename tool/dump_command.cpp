// dump FILE: the table as a listing on standard output.
#include "table/listing.h"
#include "tool/commands.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

int RunDump(const CommandLine& line) {
  TableImage image;
  if (!ReadTableArgument(line.operands[0], image)) return ExitFailure;
  return PrintOut(DumpListing(image)) ? ExitSuccess : ExitFailure;
}
