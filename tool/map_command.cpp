// map FILE [--diff OLD] [-o OUT.html]: the table as an HTML page of opcode matrices.
#include "tool/command_output.h"
#include "tool/commands.h"
#include "tool/map_page.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

int RunMap(const CommandLine& line) {
  TableImage image, old;
  if (!ReadTableArgument(line.operands[0], image)) return ExitFailure;
  const std::string* oldPath = line.Value("--diff");
  // ReadCommandLine compares operands only, so a "-" for both FILE and --diff is caught here; the
  // first read has already used up standard input.
  if (oldPath != nullptr && *oldPath == "-" && line.operands[0] == "-") {
    ComplainOfUsage("map: standard input (-) can be read only once");
    return ExitUsage;
  }
  if (oldPath != nullptr && !ReadTableArgument(*oldPath, old)) return ExitFailure;
  // MapPage gets a pointer to the local old table, valid for the call; null means a page without
  // change marks.
  const MapSources sources = {ShownPath(line.operands[0]), oldPath != nullptr ? &old : nullptr,
                              oldPath != nullptr ? ShownPath(*oldPath) : std::string()};
  return DeliverOutput(line, MapPage(image, sources)) ? ExitSuccess : ExitFailure;
}
