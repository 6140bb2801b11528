#pragma once
// git as the tool asks it: run as a child program in the working directory, and the three
// versions of an unmerged table read from its index.
#include <string>
#include <vector>

#include "platform/system/program_exchange.h"
#include "platform/system/program_output.h"
#include "table/table_io.h"
#include "table/table_store.h"

// Far more than git prints of the few paths and settings the tool asks about, and little
// enough to hold whatever a repository holds.
constexpr std::size_t GitOutputLimit = 1 << 20;

struct GitOptions {
  std::size_t limit = GitOutputLimit;  // of its output at most this much is kept (cut past it)
  std::string_view input = {};         // its standard input
  bool quiet = false;                  // its standard error to /dev/null
};

// git with the arguments, its output bounded; when it cannot be run at all, says so (started
// is false).
ProgramOutput RunGit(const std::vector<std::string>& arguments, GitOptions options = {});
// Runs git with each conversation's arguments, all at once; says so when git cannot be run
// at all.
void ConverseWithGit(std::span<ProgramConversation> programs);

// The stages of a conflicted path: 1 the common version, 2 ours, 3 theirs.
struct UnmergedTables {
  TableImage base;
  TableImage ours;
  TableImage theirs;
  std::string path;        // from the top of the work tree, as git names it
  std::string objects[3];  // git's names of the base, ours and theirs versions
};

// The blob git names object as a table, asked for its size first, so that a blob that is no
// table is never read, however large it is; named is how messages call it. TooShort, with
// its size, for what is no table (the image all zero); CannotRead, after the message, when git
// cannot give it.
TableFileResult ReadGitTable(const std::string& object, const std::string& named, TableImage& image);

// The three versions of the path that git shows as unmerged; false after the message when
// it is not unmerged, a version is missing or is not a table.
bool ReadUnmergedTables(const std::string& path, UnmergedTables& tables);

// An unmerged path of the index and git's names of its versions (empty for one missing).
struct UnmergedPath {
  std::string path;  // from the top of the work tree
  std::string objects[3];
};
// Every unmerged path of the index; false after the message when git cannot tell.
bool ListUnmergedPaths(std::vector<UnmergedPath>& paths);

// The repository's git directory as git tells it (relative to the working directory or
// absolute); false, without a word, outside a repository.
bool FindGitDirectory(std::string& directory);

// Whether git merges the path with a driver it has a command for (its merge attribute
// names one that is configured); false also when git cannot tell.
bool HasMergeDriver(const std::string& path);
