#pragma once
// git as the tool asks it: run as a child program in the working directory, and the three
// versions of an unmerged table read from its index.
#include <string>
#include <vector>

#include "platform/system/program_output.h"
#include "table/table_io.h"
#include "table/table_store.h"

// Far more than git prints of the few paths and settings the tool asks about, and little
// enough to hold whatever a repository holds.
constexpr std::size_t GitOutputLimit = 1 << 20;

// git with the arguments, its output bounded; when it cannot be run at all, says so
// (started is false).
ProgramOutput RunGit(const std::vector<std::string>& arguments, std::size_t limit = GitOutputLimit,
                     std::string_view input = {});

// The stages of a conflicted path: 1 the common version, 2 ours, 3 theirs.
struct UnmergedTables {
  TableImage base;
  TableImage ours;
  TableImage theirs;
};

// The blob git names object as a table, asked for its size first, so that a blob that is no
// table is never read, however large it is; named is how messages call it. TooShort, with
// its size, for what is no table (the image all zero); CannotRead, after the message, when git
// cannot give it.
TableFileResult ReadGitTable(const std::string& object, const std::string& named, TableImage& image);

// The three versions of the path that git shows as unmerged; false after the message when
// it is not unmerged, a version is missing or is not a table.
bool ReadUnmergedTables(const std::string& path, UnmergedTables& tables);

// Whether git merges the path with a driver it has a command for (its merge attribute
// names one that is configured); false also when git cannot tell.
bool HasMergeDriver(const std::string& path);
