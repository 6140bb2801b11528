#pragma once
// A table git shows as unmerged, as conflicts and resolve see it: its three versions, their
// merge entry by entry, what the file holds now, and where each conflicting entry stands.
#include <string>
#include <vector>

#include "tool/conflict_report.h"
#include "tool/git_index.h"

struct UnmergedTable {
  std::string gitDirectory;
  UnmergedTables versions;
  TableImage merged;        // ours for the conflicts, as the merge driver leaves them
  TableImage now;           // the file as it is; the merge where it cannot be read as a table
  std::string nowTrouble;   // why now is the merge: the file cannot be read, or is no table
  bool nowWrongSize = false;  // the file is there but no table (a listing, say): not to be written over
  std::vector<int> conflicts;
  std::vector<int> settled;        // as resolve recorded them
  std::vector<EntryState> states;  // of each conflict
};

// False after the message when the path is no unmerged table; the records of tables merged
// since are then dropped.
bool ReadUnmergedTable(const std::string& path, UnmergedTable& table);
// The warning of nowTrouble, when there is one.
void WarnOfFileHeld(const UnmergedTable& table);
