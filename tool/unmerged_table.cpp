#include "tool/unmerged_table.h"

#include "table/entry_changes.h"
#include "table/table_io.h"
#include "tool/settled_entries.h"
#include "tool/tool_messages.h"

bool ReadUnmergedTable(const std::string& path, UnmergedTable& table) {
  const bool found = FindGitDirectory(table.gitDirectory);
  if (!ReadUnmergedTables(path, table.versions)) {
    if (found) ForgetMergedTables(table.gitDirectory);
    return false;
  }
  if (!found) {
    Complain("cannot ask git for its directory");
    return false;
  }
  const UnmergedTables& versions = table.versions;
  table.conflicts = MergeEntries(versions.base, versions.ours, versions.theirs, table.merged);
  table.now = table.merged;
  if (const TableFileResult read = ReadTableFile(path, table.now, TableAccess::Editing);
      !read.Ok()) {
    table.now = table.merged;
    Complain("warning: " + CannotText("read", path, read.systemError) +
             "; its entries are shown as the merge left them");
  }
  table.settled = ReadSettledEntries(table.gitDirectory, versions);
  table.states = ConflictStates(versions.base, versions.ours, versions.theirs, table.now,
                                table.conflicts, table.settled);
  return true;
}
