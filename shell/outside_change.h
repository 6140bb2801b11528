#pragma once
// A table file changed by something else while the editor ran (another copy saved, a
// checkout replaced it): that version is kept before the save writes over it.
#include <string>

// The table file as the store was loaded from it.
void RememberLoadedTable(long long fileSize);

struct KeptVersion {
  bool changed = false;  // the file no longer holds what was read
  std::string path;      // where that version is kept; empty when it could not be
};

// When the file's bytes differ from those read, writes them to the table's name with "~"
// (beside a link's target, named after it), or a rescue file when that cannot be written.
KeptVersion KeepChangedVersion(const std::string& tablePath);
