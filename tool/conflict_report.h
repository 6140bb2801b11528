#pragma once
// The report of a merge's conflicting entries, as the merge driver prints it on standard
// error:
//   mnemo.tbl: 1 conflicting entry
//   entry  base              | ours              | theirs
//   1:05   ***_05            | JUMP    byte      | JP
// and the conflicts command on standard output, with each entry's state and what the file
// holds now:
//   entry  state   base              | ours              | theirs            | now
//   1:05   open    ***_05            | JUMP    byte      | JP                | JUMP    byte
// and the commands that resolve them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_store.h"

// Where a conflicting entry stands: still open (the file holds ours, as the merge left it,
// and resolve has not settled it), or settled with the side the file holds, or edited to
// something else.
enum class EntryState : uint8_t { Open, Ours, Theirs, Base, Edited };

// "open", "ours", "theirs", "base", "edited".
std::string_view EntryStateName(EntryState state);
// The state of each conflict (the three sides differ in each) by what now holds and the
// positions resolve settled.
std::vector<EntryState> ConflictStates(const TableImage& base, const TableImage& ours,
                                       const TableImage& theirs, const TableImage& now,
                                       const std::vector<int>& conflicts,
                                       const std::vector<int>& settled);
// The conflicts whose state is open, in their order.
std::vector<int> OpenEntries(const std::vector<int>& conflicts,
                             const std::vector<EntryState>& states);

// "mnemo.tbl: 2 conflicting entries".
std::string ConflictHeader(const std::string& path, std::size_t count);
// The column header and a line per conflicting entry, each line ended.
std::string ConflictLines(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                          const std::vector<int>& conflicts);
// The same with the state of each and what now holds, for the conflicts command.
std::string ConflictStateLines(const TableImage& base, const TableImage& ours,
                               const TableImage& theirs, const TableImage& now,
                               const std::vector<int>& conflicts,
                               const std::vector<EntryState>& states);
// The commands that resolve the conflicts of the path in git, each line ended, the path
// quoted to be pasted; the entry named as the example is the first of them. With named, the
// command names them all (the open ones of a partly settled table).
std::string ResolveCommands(const std::string& path, const std::vector<int>& entries, bool named);
// "all settled: git add mnemo.tbl".
std::string AllSettledText(const std::string& path);
