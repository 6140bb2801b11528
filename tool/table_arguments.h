#pragma once
// The table files the commands name, read and written with the commands' messages.
#include <string>
#include <string_view>

#include "platform/system/pinned_file.h"
#include "table/table_io.h"
#include "table/table_store.h"

// The table in the file ("-": standard input). A file shorter than a table is refused; of a
// longer one the first 4608 bytes are the table, and a warning says so. False, after the
// message, when there is no table.
// With pin, the file is pinned and read through it, to be written back through it.
bool ReadTableArgument(const std::string& path, TableImage& image, PinnedFile* pin = nullptr);
// The same read without a message, for a command that tells of a file in its own words.
TableFileResult ReadTableInput(const std::string& path, TableImage& image, PinnedFile* pin = nullptr);
// "FILE is not a table: N bytes, a table has 4608".
std::string NotATableText(const std::string& path, long long size);
// What became of a table written: Unconfirmed holds the new bytes, though the system could
// not confirm that they are on disk (a command ends with exit code 1 for it, as for a failure).
enum class TableWrite : unsigned char { Written, Unconfirmed, Failed };
// Replaces the file with the table by the atomic save, through pin when the file was read
// through one, else pinned here (a dangling link is refused); any but Written after the
// message.
TableWrite WriteTableArgument(const std::string& path, const TableImage& image, const PinnedFile* pin = nullptr);
// "FILE: written, but the system could not confirm it is on disk: reason".
std::string UnconfirmedText(const std::string& path, int error);
// "cannot write FILE: reason" (ACTION for write), with "; it may be damaged" after a write
// in place that could not be undone; UnconfirmedText for new bytes whose directory could not
// be flushed.
std::string WriteFailureText(std::string_view action, const std::string& path, const TableFileResult& result);
