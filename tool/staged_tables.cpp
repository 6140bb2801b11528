#include "tool/staged_tables.h"

#include <string_view>

#include "tool/git_index.h"
#include "tool/tool_messages.h"

namespace {

// What git lists of a commit of some hundred thousand files, and within the tool's memory.
constexpr std::size_t StagedListLimit = 32 << 20;

// The NUL-ended fields of git's -z output.
std::vector<std::string_view> Fields(std::string_view output) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find('\0', start);
    if (end == std::string_view::npos) end = output.size();
    fields.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// ":OLDMODE NEWMODE OLD NEW STATUS\0PATH\0", with a second path after a copy or a rename.
std::vector<StagedTable> StagedFiles(std::string_view output) {
  std::vector<StagedTable> files;
  const std::vector<std::string_view> fields = Fields(output);
  for (std::size_t at = 0; at + 1 < fields.size(); ++at) {
    const std::string_view record = fields[at];
    if (!record.starts_with(':')) continue;
    const std::size_t status = record.rfind(' ');
    const std::size_t object =
        status == std::string_view::npos ? status : record.rfind(' ', status - 1);
    if (object == std::string_view::npos) continue;
    const bool twoPaths = record[status + 1] == 'R' || record[status + 1] == 'C';
    at += twoPaths ? 2 : 1;
    if (at < fields.size())
      files.push_back(
          {std::string(fields[at]), std::string(record.substr(object + 1, status - object - 1))});
  }
  return files;
}

}  // namespace

bool FindStagedTables(std::vector<StagedTable>& tables) {
  tables.clear();
  // From the top, where diff's paths start; a hook runs there already.
  const ProgramOutput top = RunGit({"rev-parse", "--show-toplevel"});
  if (!top.started) return false;
  std::string root = top.out;
  if (!root.empty() && root.back() == '\n') root.pop_back();
  if (top.code != 0 || root.empty()) {
    Complain("check --staged: git finds no work tree here");
    return false;
  }
  const ProgramOutput staged =
      RunGit({"-C", root, "diff", "--cached", "--raw", "-z", "--no-abbrev", "--diff-filter=ACMR"},
             {.limit = StagedListLimit});
  if (!staged.Succeeded() || staged.cut) {
    if (staged.started)
      Complain(staged.cut ? "check --staged: too many staged files to check"
                          : "check --staged: git cannot tell what is staged");
    return false;
  }
  const std::vector<StagedTable> files = StagedFiles(staged.out);
  std::string paths;
  for (const StagedTable& file : files) paths += file.path + '\0';
  if (paths.empty()) return true;
  // "PATH\0merge\0VALUE\0" for each path, in the order given.
  const ProgramOutput attributes = RunGit(
      {"-C", root, "check-attr", "-z", "--stdin", "--cached", "merge"}, {.limit = StagedListLimit, .input = paths});
  if (!attributes.Succeeded() || attributes.cut) {
    if (attributes.started) Complain("check --staged: git cannot tell which files are tables");
    return false;
  }
  const std::vector<std::string_view> fields = Fields(attributes.out);
  for (std::size_t at = 0; at + 2 < fields.size() && at / 3 < files.size(); at += 3)
    if (fields[at] == files[at / 3].path && fields[at + 2] == "mnemo")
      tables.push_back(files[at / 3]);
  return true;
}
