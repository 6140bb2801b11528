#pragma once
// The report of a merge's conflicting entries, as the merge driver prints it on standard
// error and the conflicts command on standard output:
//   mnemo.tbl: 1 conflicting entry
//   entry  base              | ours              | theirs
//   1:05   ***_05            | JUMP    byte      | JP
// and the commands that resolve them.
#include <string>
#include <string_view>
#include <vector>

#include "table/table_store.h"

// "mnemo.tbl: 2 conflicting entries".
std::string ConflictHeader(const std::string& path, std::size_t count);
// The column header and a line per conflicting entry, each line ended.
std::string ConflictLines(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                          const std::vector<int>& conflicts);
// The commands that resolve the conflicts of the path in git, each line ended.
std::string ResolveCommands(const std::string& path);
// "1:05", the form in which resolve and log take an entry.
std::string EntryName(int position);
// The position of an entry written "1:05" or "1 05" (table, colon or blank, opcode in hex
// of either case), or -1.
int EntryPosition(std::string_view name);
