/*
 * Moves a table image between memory and files, leaving the file work itself to the platform
 * calls. Outcome turns what each of those calls reports into a TableFileResult, and the two path
 * and pin readers then add the file's size and the check for a full table, which no file step can
 * make.
 */
#include "table/table_io.h"

#include <algorithm>
#include <cstring>

#include "platform/system/files.h"

namespace {

// TooShort is missing from ByStep because it is found by counting bytes, not by a failed step. The
// array is indexed by the step's number, so its order must follow that enum's.
TableFileResult Outcome(const FileResult& file) {
  static constexpr TableFileFailure ByStep[] = {TableFileFailure::None, TableFileFailure::CannotOpen,
                                                TableFileFailure::CannotRead, TableFileFailure::CannotWrite,
                                                TableFileFailure::Damaged, TableFileFailure::Unconfirmed};
  return {ByStep[static_cast<int>(file.failedStep)], file.error, 0};
}

}  // namespace

TableFileResult ReadTableFile(const std::string& path, TableImage& image, TableAccess access) {
  std::string bytes;
  FileFacts facts;
  const ReadOptions options = {.regularOnly = access == TableAccess::Editing,
                               .mustBeWritable = access == TableAccess::Editing,
                               .limit = sizeof image + 1};  // one more tells a longer stream
  TableFileResult result = Outcome(ReadFileContents(path, bytes, options, &facts));
  result.fileSize = facts.size;
  // Copied before the result is looked at, so a failed or short read still leaves its bytes in the
  // image; the rest of the image keeps what it held.
  std::memcpy(image.entries, bytes.data(), std::min(bytes.size(), sizeof image));
  // An earlier failure wins: TooShort is set only when the read itself succeeded.
  if (result.Ok() && bytes.size() < sizeof image) result.failure = TableFileFailure::TooShort;
  return result;
}

bool TableFromBytes(std::string_view bytes, TableImage& image) {
  if (bytes.size() < sizeof image) return false;
  std::memcpy(image.entries, bytes.data(), sizeof image);
  return true;
}

std::string_view TableBytes(const TableImage& image) {
  return {reinterpret_cast<const char*>(image.entries), sizeof image};
}

TableFileResult ReadPinnedTable(const std::string& path, PinnedFile& pin, TableImage& image) {
  TableFileResult result = Outcome(PinFile(path, pin, false));
  if (!result.Ok()) return result;
  std::string bytes;
  result = Outcome(ReadPinnedFile(pin, bytes, sizeof image));
  result.fileSize = pin.identity.size;
  // Unlike ReadTableFile, this copy has no min of its own: the limit passed to ReadPinnedFile is
  // what keeps it within the image.
  std::memcpy(image.entries, bytes.data(), bytes.size());
  if (result.Ok() && bytes.size() < sizeof image) result.failure = TableFileFailure::TooShort;
  return result;
}

TableFileResult PinTableTarget(const std::string& path, PinnedFile& pin) { return Outcome(PinFile(path, pin, true)); }

TableFileResult WriteTableFile(const PinnedFile& pin, const TableImage& image) {
  return Outcome(ReplacePinnedContents(pin, TableBytes(image)));
}

TableFileResult CreateTableFile(const std::string& path, const TableImage& image) {
  return Outcome(CreateFileAtomically(path, TableBytes(image), 0666));
}
