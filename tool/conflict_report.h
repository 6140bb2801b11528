#pragma once
// The report of a merge's conflicting entries, as the merge driver prints it on standard
// error and the conflicts command on standard output:
//   mnemo.tbl: 1 conflicting entry
//   entry  base              | ours              | theirs
//   1:05   ***_05            | JUMP    byte      | JP
// and the commands that resolve them.
#include <string>
#include <vector>

#include "table/table_store.h"

// "mnemo.tbl: 2 conflicting entries".
std::string ConflictHeader(const std::string& path, std::size_t count);
// The column header and a line per conflicting entry, each line ended.
std::string ConflictLines(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                          const std::vector<int>& conflicts);
// The commands that resolve the conflicts of the path in git, each line ended, the path
// quoted to be pasted.
std::string ResolveCommands(const std::string& path);
// "1:05", the form in which resolve takes an entry.
std::string EntryName(int position);
