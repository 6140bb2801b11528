#pragma once
// Which conflicting entries of an unmerged table resolve has settled, so that one settled
// as ours is told from one still open (both hold ours). Kept in the repository's git
// directory, one record per table, valid for the versions git's index holds for it; the
// merge driver drops a table's record when it merges the table anew, and a record whose
// table is no longer unmerged is dropped by the next resolve or conflicts.
#include <string>
#include <vector>

#include "tool/git_index.h"

// The positions recorded for the table's versions; none when no record matches them.
std::vector<int> ReadSettledEntries(const std::string& gitDirectory, const UnmergedTables& tables);
// The table's record replaced by these positions; false after the message when it cannot be
// written.
bool RecordSettledEntries(const std::string& gitDirectory, const UnmergedTables& tables,
                          const std::vector<int>& positions);
// Drops the record of the table at path (from the top of the work tree).
void ForgetSettledEntries(const std::string& gitDirectory, const std::string& path);
// Drops the records of every table no longer unmerged with the versions recorded.
void ForgetMergedTables(const std::string& gitDirectory);
