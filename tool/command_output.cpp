/*
 * Prints a command's text, or saves it into the file of its last -o, where - still means standard
 * output.
 */
#include "tool/command_output.h"

#include "platform/system/files.h"
#include "platform/system/pinned_file.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

bool DeliverOutput(const CommandLine& line, std::string_view text) {
  const std::string* path = line.Value("-o");
  if (path == nullptr || *path == "-") return PrintOut(text);
  const FileResult result = ReplaceFileContents(*path, text);
  // An unconfirmed save has replaced the file, yet it is reported and returned as a failure.
  if (!result.Ok())
    Complain(result.failedStep == FileStep::Unconfirmed ? UnconfirmedText(*path, result.error)
                                                        : CannotText("write", *path, result.error));
  return result.Ok();
}
