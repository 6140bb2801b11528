#pragma once
// The tables a commit would take: every path git has staged (added, copied, modified or
// renamed) whose merge attribute is mnemo, with the object staged for it. Paths are read
// NUL-separated, so every path git can hold is found as it is.
#include <string>
#include <vector>

struct StagedTable {
  std::string path;    // from the top of the work tree
  std::string object;  // the staged blob
};

// False, after the message, when git cannot tell.
bool FindStagedTables(std::vector<StagedTable>& tables);
