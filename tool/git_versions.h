#pragma once
// The versions of a file that git keeps, read by one git cat-file --batch for all of them:
// a version of a table's size is kept whole, any other is only measured as it streams by,
// so that no version of any size is held in memory.
#include <string>
#include <vector>

#include "table/table_store.h"

enum class VersionKind {
  Table,
  NotATable,  // size tells how many bytes it has
  Missing,    // git does not have it (a shallow or partial clone)
  NotAFile,   // no file's bytes: a tree or a commit (a submodule)
};

struct FileVersion {
  VersionKind kind = VersionKind::Missing;
  long long size = 0;
  TableImage image{};  // of a table
};

// versions[i] is objects[i]; false after the message when git could not be asked or failed.
bool ReadVersions(const std::vector<std::string>& objects, std::vector<FileVersion>& versions);
