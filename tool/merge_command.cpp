// merge BASE OURS THEIRS [MARKER-SIZE] [PATH]: a three-way merge entry by entry into OURS, as
// a git merge driver wants it, given git's %O %A %B and optionally %L and %P. Conflicts are
// reported on standard error, under the path git merges (%P) when given; in git, with what
// ours and theirs are, and the record of entries resolve settled in an earlier merge of the
// path is dropped.
#include <algorithm>

#include "table/entry_changes.h"
#include "tool/commands.h"
#include "tool/conflict_report.h"
#include "tool/git_index.h"
#include "tool/merge_sides.h"
#include "tool/settled_entries.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// git's %P: the fifth operand, or a fourth that is no marker size (%L, all digits).
std::string MergedPath(const std::vector<std::string>& operands) {
  if (operands.size() == 5) return operands[4];
  if (operands.size() == 4 && !AllDigits(operands[3])) return operands[3];
  return std::string();
}

// In git, the trouble is a conflict of the whole file: say which, and what it holds.
int Trouble(const std::string& path) {
  if (!path.empty()) Complain(ShownPath(path) + ": not merged entry by entry; the file holds ours");
  return ExitTrouble;
}

}  // namespace

int RunMerge(const CommandLine& line) {
  const std::string& oursPath = line.operands[1];
  const std::string path = MergedPath(line.operands);
  TableImage base, ours, theirs, merged;
  // OURS is read through its pin, so that the file written is the file read.
  PinnedFile oursPin;
  if (!ReadTableArgument(line.operands[0], base) || !ReadTableArgument(oursPath, ours, oursPath == "-" ? nullptr : &oursPin) ||
      !ReadTableArgument(line.operands[2], theirs))
    return Trouble(path);
  const std::vector<int> conflicts = MergeEntries(base, ours, theirs, merged);
  // An OURS that stays as it is is left alone, file times and all.
  const TableWrite written =
      ChangedEntries(ours, merged).empty() ? TableWrite::Written : WriteTableArgument(oursPath, merged, &oursPin);
  if (written == TableWrite::Failed) return Trouble(path);
  std::string gitDirectory;
  const bool inGit = !path.empty() && FindGitDirectory(gitDirectory);
  if (inGit) ForgetSettledEntries(gitDirectory, path);
  if (conflicts.empty()) return written == TableWrite::Written ? ExitSuccess : ExitFailure;
  Complain(ConflictHeader(ShownPath(path.empty() ? oursPath : path), conflicts.size()) + " (ours kept)");
  WriteError((inGit ? SidesText(gitDirectory) + '\n' : "") +
             ConflictLines(base, ours, theirs, conflicts) +
             (path.empty() ? "" : ResolveCommands(path, conflicts, false)));
  return ExitDifferent;
}
