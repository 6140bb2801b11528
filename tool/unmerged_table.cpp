#include "tool/unmerged_table.h"

#include "table/entry_changes.h"
#include "table/table_io.h"
#include "tool/settled_entries.h"
#include "tool/table_arguments.h"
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
  TableImage held;
  const TableFileResult read = ReadTableFile(path, held, TableAccess::Editing);
  if (IsWrongSize(read)) {
    table.nowTrouble = NotATableText(path, read, held);
    table.nowWrongSize = true;
  } else if (!read.Ok()) {
    table.nowTrouble = CannotText("read", path, read.systemError);
  } else {
    table.now = held;
  }
  table.settled = ReadSettledEntries(table.gitDirectory, versions);
  table.states = ConflictStates(versions.base, versions.ours, versions.theirs, table.now,
                                table.conflicts, table.settled);
  return true;
}

void WarnOfFileHeld(const UnmergedTable& table) {
  if (!table.nowTrouble.empty())
    Complain("warning: " + table.nowTrouble + "; its entries are shown as the merge left them");
}
