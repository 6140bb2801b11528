/*
 * Reads and writes the tables that commands name and puts failures into words. A read takes
 * standard input, a pinned file or a plain file and yields a TableFileResult, from which
 * ReadTableArgument tells a wrong size from a failed read. A write pins the target itself unless
 * the caller brings a pin, and its result is reduced to a TableWrite once the message is out.
 */
#include "tool/table_arguments.h"

#include <algorithm>
#include <cstring>

#include "platform/system/files.h"
#include "table/listing.h"
#include "table/table_io.h"
#include "tool/shell_word.h"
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
  // Copies one table at most, so the extra byte never reaches the image; after short input the
  // rest of the image keeps what it held.
  std::memcpy(image.entries, bytes.data(), std::min(bytes.size(), sizeof image));
  if (result.Ok() && bytes.size() < sizeof image) result.failure = TableFileFailure::TooShort;
  return result;
}

// A stream is read one byte past a table at most: what is longer than that is not known.
std::string SizeText(long long size) {
  // With tables of 4608 bytes, a size of 4609 reads "more than 4608 bytes" and a size of 1 reads
  // "1 byte".
  return size == TableFileSize + 1 ? "more than " + std::to_string(TableFileSize) + " bytes"
                                   : std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

std::string_view FirstBytesRead(const TableFileResult& result, const TableImage& image) {
  // The clamp keeps the view inside the image: a file of 7027 bytes gives 4608, one of 100 gives
  // 100.
  const std::size_t read = static_cast<std::size_t>(std::clamp<long long>(result.fileSize, 0, TableFileSize));
  return TableBytes(image).substr(0, read);
}

}  // namespace

TableFileResult ReadTableInput(const std::string& path, TableImage& image, PinnedFile* pin) {
  return path == "-"        ? ReadInputTable(image)
         : pin != nullptr ? ReadPinnedTable(path, *pin, image)
                          : ReadTableFile(path, image, TableAccess::Reading);
}

bool IsWrongSize(const TableFileResult& result) {
  // A longer file can be a successful read, so the size is compared as well.
  return result.failure == TableFileFailure::TooShort || (result.Ok() && result.fileSize != TableFileSize);
}

bool ReadTableArgument(const std::string& path, TableImage& image, PinnedFile* pin) {
  const TableFileResult result = ReadTableInput(path, image, pin);
  // Tested before Ok(), because a short file is also a failed result and would otherwise be told
  // as a read error.
  if (IsWrongSize(result)) {
    Complain(NotATableText(path, result, image));
    return false;
  }
  if (!result.Ok()) {
    Complain(CannotText("read", path, result.systemError));
    return false;
  }
  return true;
}

std::string NotATableText(const std::string& path, long long size, std::string_view firstBytes) {
  std::string text = ShownPath(path) + ": not a table (" + SizeText(size) + "; a table has " +
                     std::to_string(TableFileSize) + ")";
  if (BeginsAsListing(firstBytes))
    text += ": it reads as a listing, so " + std::string(ToolName) + " load " + PastedWord(path) +
            " FILE makes a table of it";
  return text;
}

std::string NotATableText(const std::string& path, const TableFileResult& result, const TableImage& image) {
  return NotATableText(path, result.fileSize, FirstBytesRead(result, image));
}

TableWrite WriteTableArgument(const std::string& path, const TableImage& image, const PinnedFile* pin) {
  PinnedFile target;
  // When the caller brings a pin, nothing is pinned here and releasing that pin stays with the
  // caller.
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
  // Comes first because the new bytes are already in place, so "cannot write" would be untrue.
  if (result.failure == TableFileFailure::Unconfirmed) return UnconfirmedText(path, result.systemError);
  return CannotText(action, path, result.systemError) +
         (result.failure == TableFileFailure::Damaged ? "; it may be damaged" : "");
}
