#pragma once
// The table files the commands name, read and written with the commands' messages.
#include <string>
#include <string_view>

#include "platform/system/pinned_file.h"
#include "table/table_io.h"
#include "table/table_store.h"

// The table in the file ("-": standard input). Anything but exactly a table's bytes is
// refused (NotATableText): a listing or a longer file taken for a table would reach a build
// as garbage. False, after the message, when there is no table.
// With pin, the file is pinned and read through it, to be written back through it.
bool ReadTableArgument(const std::string& path, TableImage& image, PinnedFile* pin = nullptr);
// The same read without a message, for a command that tells of a file in its own words;
// the image holds the first bytes read even when they are no table.
TableFileResult ReadTableInput(const std::string& path, TableImage& image, PinnedFile* pin = nullptr);
// A read that worked but found other than exactly a table's bytes.
bool IsWrongSize(const TableFileResult& result);
// "l.txt: not a table (7027 bytes; a table has 4608)" and what the first bytes seem to be:
// ": it reads as a listing, so mnemo-table load l.txt FILE makes a table of it".
std::string NotATableText(const std::string& path, long long size, std::string_view firstBytes);
// NotATableText of what ReadTableInput found.
std::string NotATableText(const std::string& path, const TableFileResult& result, const TableImage& image);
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
