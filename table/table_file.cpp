/*
 * Copies a table image from and to its file, one block per table kind. Block errors are not
 * checked one by one: they stay pending until a single test after the loop. Writing goes to a
 * replacement file, which takes the old file's place only at the commit.
 */
#include "table/table_file.h"

#include <cstring>

#include "platform/console.h"
#include "platform/files.h"

namespace {

TableFileResult Failed(TableFileFailure failure) {
  TableFileResult result;
  result.failure = failure;
  result.systemError = PollIoStatus();
  return result;
}

}  // namespace

TableFileResult ReadTableFile(const std::string& path, TableImage& image, TableAccess) {
  FileHandle file;
  if (!OpenExistingFile(path, file)) return Failed(TableFileFailure::CannotOpen);
  // Every block is read even after a failure; the one poll below covers them all.
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    const TableLayout& layout = LayoutOfKind(kind);
    // Entries are 8 bytes, so a byte offset of 80 is entry 10. No offset is passed for the file,
    // so the blocks must follow one another there in kind order.
    ReadFileBlock(file, image.entries + layout.fileOffset / 8, layout.entryCount * 8);
  }
  CloseFile(file);
  if (IoStatusPending()) return Failed(TableFileFailure::CannotRead);
  return {};
}

bool TableFromBytes(std::string_view bytes, TableImage& image) {
  // Short input leaves the image untouched; bytes beyond the image's size are ignored.
  if (bytes.size() < sizeof image) return false;
  std::memcpy(image.entries, bytes.data(), sizeof image);
  return true;
}

TableFileResult WriteTableFile(const std::string& path, const TableImage& image) {
  FileHandle file;
  if (!CreateReplacementFile(path, file)) return Failed(TableFileFailure::CannotOpen);
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    const TableLayout& layout = LayoutOfKind(kind);
    WriteFileBlock(file, image.entries + layout.fileOffset / 8, layout.entryCount * 8);
  }
  // The old file stays as it was unless every block reached the disk.
  if (IoStatusPending() || !CommitReplacementFile(file)) {
    // The error is collected before the replacement is abandoned, so the cleanup cannot affect
    // what is reported.
    TableFileResult result = Failed(TableFileFailure::CannotWrite);
    AbandonReplacementFile(file);
    return result;
  }
  return {};
}
