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
  CannotRead,   // a read failed, or the file is shorter than a table
  CannotWrite,  // the new contents did not reach the disk; the old file is as it was
};

struct TableFileResult {
  TableFileFailure failure = TableFileFailure::None;
  int systemError = 0;  // the system's error number, 0 when it reported none (a short file)
  long long fileSize = 0;  // of the file read
  bool Ok() const { return failure == TableFileFailure::None; }
};

enum class TableAccess : uint8_t {
  ReadOnly,
  ReadWrite,  // the file must also be writable, as the editor opens it
};

// Loads the first 4608 bytes of the file; a longer file is no failure (fileSize tells).
TableFileResult ReadTableFile(const std::string& path, TableImage& image, TableAccess access);
// The table in the first 4608 bytes; false when there are fewer.
bool TableFromBytes(std::string_view bytes, TableImage& image);
// Replaces the file with the table, atomically where it can (see platform/files.h).
TableFileResult WriteTableFile(const std::string& path, const TableImage& image);
