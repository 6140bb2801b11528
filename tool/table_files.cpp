/*
 * Reads and writes the tables that commands name by path, with "-" as standard input on reading.
 * ReadTableInput returns a bare result, and ReadTableArgument turns it into a message and a bool.
 * Failures travel as a TableFileResult, whose fileSize feeds both the refusal of a short table and
 * the warning about a long one.
 */
#include "tool/table_files.h"

#include "platform/files.h"
#include "table/table_file.h"
#include "tool/tool_messages.h"

namespace {

// Standard input read whole, told as ReadTableFile tells of a file.
TableFileResult ReadInputTable(TableImage& image) {
  std::string bytes;
  // Takes the input into memory before any check, so the size reported is the count of bytes read.
  const FileResult read = ReadStandardInput(bytes);
  TableFileResult result = {read.Ok() ? TableFileFailure::None : TableFileFailure::CannotRead, read.error,
                            static_cast<long long>(bytes.size())};
  // A failed read skips the conversion and keeps its error.
  if (result.Ok() && !TableFromBytes(bytes, image)) result.failure = TableFileFailure::TooShort;
  return result;
}

std::string SizeText(long long size) { return std::to_string(size) + " bytes, a table has " + std::to_string(TableFileSize); }

}  // namespace

TableFileResult ReadTableInput(const std::string& path, TableImage& image) {
  return path == "-" ? ReadInputTable(image) : ReadTableFile(path, image, TableAccess::Reading);
}

bool ReadTableArgument(const std::string& path, TableImage& image) {
  const TableFileResult result = ReadTableInput(path, image);
  // Tested before the general failure, since a short table is told by its size rather than by a
  // system error.
  if (result.failure == TableFileFailure::TooShort) {
    Complain(NotATableText(path, result.fileSize));
    return false;
  }
  if (!result.Ok()) {
    Complain(CannotText("read", path, result.systemError));
    return false;
  }
  // A longer table is still accepted: the warning goes out and the result is true.
  if (result.fileSize > TableFileSize)
    Complain("warning: " + ShownPath(path) + " has " + SizeText(result.fileSize) + "; its first " +
             std::to_string(TableFileSize) + " bytes are used");
  return true;
}

std::string NotATableText(const std::string& path, long long size) {
  return ShownPath(path) + " is not a table: " + SizeText(size);
}

bool WriteTableArgument(const std::string& path, const TableImage& image) {
  const TableFileResult result = WriteTableFile(path, image);
  if (!result.Ok()) Complain(CannotText("write", path, result.systemError));
  return result.Ok();
}
