#pragma once
// Reading and writing a table image: from a path, through a pin, or from standard input.
// Both return what happened, never a message: the programs' entries say it in their own words.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/pinned_file.h"
#include "table/table_store.h"

enum class TableFileFailure : uint8_t {
  None,
  CannotOpen,   // missing, not permitted, or not a regular file
  CannotRead,   // a read failed
  TooShort,     // fewer bytes than a table (of a blob from git: any size but a table's)
  CannotWrite,  // the new contents did not reach the disk; the old file is as it was
  Damaged,      // a write in place failed and the old bytes could not all be put back
  Unconfirmed,  // written, but the directory's flush failed (systemError tells why)
};

struct TableFileResult {
  TableFileFailure failure = TableFileFailure::None;
  int systemError = 0;     // the system's error number (platform/system/file_result.h), 0 when none
  long long fileSize = 0;  // of the file read
  bool Ok() const { return failure == TableFileFailure::None; }
};

enum class TableAccess : uint8_t {
  // The editor's: a regular file that may also be written, looked at without blocking.
  Editing,
  // Any file that can be read, a pipe included.
  Reading,
};

// Loads the first 4608 bytes of the file; a longer file is no failure (fileSize tells: a
// regular file's size, or of anything else the bytes read, which stop at 4609).
// After a failure the image holds what was read.
TableFileResult ReadTableFile(const std::string& path, TableImage& image, TableAccess access);
// The table in the first 4608 bytes; false when there are fewer.
bool TableFromBytes(std::string_view bytes, TableImage& image);
std::string_view TableBytes(const TableImage& image);

// Pins the file at path (pinned_file.h) and loads its first 4608 bytes through the pin, as
// ReadTableFile does with Editing.
TableFileResult ReadPinnedTable(const std::string& path, PinnedFile& pin, TableImage& image);
// Pins the file a table is to be written to: a regular file or none, never the missing end
// of a link.
TableFileResult PinTableTarget(const std::string& path, PinnedFile& pin);
// Replaces the pinned file with the table, keeping what the file is (ReplacePinnedContents).
TableFileResult WriteTableFile(const PinnedFile& pin, const TableImage& image);
// Writes a new file atomically; an existing one, or a link, is refused (EEXIST).
TableFileResult CreateTableFile(const std::string& path, const TableImage& image);
