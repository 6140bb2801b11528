// new FILE [--force]: the default table, as the clear command leaves every entry.
#include <cerrno>

#include "table/table_io.h"
#include "tool/commands.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::string_view ForceHint = " (--force replaces it)";

}  // namespace

int RunNew(const CommandLine& line) {
  const std::string& path = line.operands[0];
  TableImage image;
  FillDefaultTable(image);
  // With --force the table goes through the replacing write, and WriteTableArgument has already
  // complained when that fails.
  if (line.Has("--force")) return WriteTableArgument(path, image) == TableWrite::Written ? ExitSuccess : ExitFailure;
  const TableFileResult result = CreateTableFile(path, image);
  if (result.Ok()) return ExitSuccess;
  // The hint is added just for an existing file; other errors, such as a missing directory, are
  // told without it.
  Complain(WriteFailureText("create", path, result) + std::string(result.systemError == EEXIST ? ForceHint : ""));
  return ExitFailure;
}
