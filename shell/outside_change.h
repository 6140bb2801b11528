#pragma once
// A table file changed by something else while the editor ran (another copy saved, a
// checkout replaced it): that version is kept before the save writes over it.
#include <string>

#include "platform/system/pinned_file.h"

// The table file as the store was loaded from it.
void RememberLoadedTable(long long fileSize);
// Nothing loaded, as before start-up.
void ForgetLoadedTable();

struct KeptVersion {
  bool changed = false;  // the file no longer holds what was read
  std::string path;      // where that version is kept; empty when it could not be
};

// When the file at the pinned table's name is not the one loaded, or its bytes differ from
// those read, keeps them in a new file beside it: NAME~, or where that holds other bytes the
// first free NAME.~1~, NAME.~2~ ..., with the version's permission bits less set-id, sticky
// and execute bits; else a rescue file in the temporary directory. A file whose identity and
// times are as loaded is unchanged, whether or not it can be read.
KeptVersion KeepChangedVersion(const PinnedFile& table);
// Keeps the table as it was loaded, as KeepChangedVersion keeps a version; the path, or empty.
std::string KeepLoadedVersion(const PinnedFile& table);
