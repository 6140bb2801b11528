#include "tool/table_arguments.h"

#include "platform/system/files.h"
#include "table/table_io.h"
#include "tool/tool_messages.h"

namespace {

// Standard input read whole, told as ReadTableFile tells of a file.
TableFileResult ReadInputTable(TableImage& image) {
  std::string bytes;
  FileFacts facts;
  // One byte more than a table tells a longer input, however long it is (/dev/zero).
  const FileResult read = ReadStandardInput(bytes, TableFileSize + 1, &facts);
  TableFileResult result = {read.Ok() ? TableFileFailure::None : TableFileFailure::CannotRead, read.error,
                            facts.size};
  if (result.Ok() && !TableFromBytes(bytes, image)) result.failure = TableFileFailure::TooShort;
  return result;
}

// A stream is read one byte past a table at most: what is longer than that is not known.
std::string SizeText(long long size) {
  const std::string count = size == TableFileSize + 1 ? "more than " + std::to_string(TableFileSize) : std::to_string(size);
  return count + " bytes, a table has " + std::to_string(TableFileSize);
}

}  // namespace

TableFileResult ReadTableInput(const std::string& path, TableImage& image, PinnedFile* pin) {
  return path == "-"        ? ReadInputTable(image)
         : pin != nullptr ? ReadPinnedTable(path, *pin, image)
                          : ReadTableFile(path, image, TableAccess::Reading);
}

bool ReadTableArgument(const std::string& path, TableImage& image, PinnedFile* pin) {
  const TableFileResult result = ReadTableInput(path, image, pin);
  if (result.failure == TableFileFailure::TooShort) {
    Complain(NotATableText(path, result.fileSize));
    return false;
  }
  if (!result.Ok()) {
    Complain(CannotText("read", path, result.systemError));
    return false;
  }
  if (result.fileSize > TableFileSize)
    Complain("warning: " + ShownPath(path) + " has " + SizeText(result.fileSize) + "; its first " +
             std::to_string(TableFileSize) + " bytes are used");
  return true;
}

std::string NotATableText(const std::string& path, long long size) {
  return ShownPath(path) + " is not a table: " + SizeText(size);
}

TableWrite WriteTableArgument(const std::string& path, const TableImage& image, const PinnedFile* pin) {
  PinnedFile target;
  TableFileResult result = pin != nullptr ? TableFileResult{} : PinTableTarget(path, target);
  if (result.Ok()) result = WriteTableFile(pin != nullptr ? *pin : target, image);
  ReleasePin(target);
  if (result.Ok()) return TableWrite::Written;
  Complain(WriteFailureText("write", path, result));
  return result.failure == TableFileFailure::Unconfirmed ? TableWrite::Unconfirmed : TableWrite::Failed;
}

std::string UnconfirmedText(const std::string& path, int error) {
  return ShownPath(path) + ": written, but the system could not confirm it is on disk" + ReasonText(error);
}

std::string WriteFailureText(std::string_view action, const std::string& path, const TableFileResult& result) {
  if (result.failure == TableFileFailure::Unconfirmed) return UnconfirmedText(path, result.systemError);
  return CannotText(action, path, result.systemError) +
         (result.failure == TableFileFailure::Damaged ? "; it may be damaged" : "");
}
