#pragma once
// Reading and writing a table file. Both return what happened, never a message: the
// programs' entries say it in their own words.
#include <cstdint>
#include <string>
#include <string_view>

#include "table/table_store.h"

enum class TableFileFailure : uint8_t {
  None,
  CannotOpen,   // missing, not permitted, or not a regular file
  CannotRead,   // a read failed
  TooShort,     // fewer bytes than a table
  CannotWrite,  // the new contents did not reach the disk; the old file is as it was
};

struct TableFileResult {
  TableFileFailure failure = TableFileFailure::None;
  int systemError = 0;     // the system's error number (platform/files.h), 0 when none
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

// Replaces the file with the table, keeping what the file is (ReplaceFileContents).
TableFileResult WriteTableFile(const std::string& path, const TableImage& image);
// Writes a new file; an existing one is refused (EEXIST).
TableFileResult CreateTableFile(const std::string& path, const TableImage& image);
