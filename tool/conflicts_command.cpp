// conflicts FILE: the conflicting entries of a table git shows as unmerged (in a merge, a
// rebase, a cherry-pick), from the three versions in git's index.
#include "table/entry_changes.h"
#include "tool/commands.h"
#include "tool/conflict_report.h"
#include "tool/git_index.h"
#include "tool/shell_word.h"
#include "tool/tool_messages.h"

int RunConflicts(const CommandLine& line) {
  const std::string& path = line.operands[0];
  UnmergedTables tables;
  if (!ReadUnmergedTables(path, tables)) return ExitTrouble;
  TableImage merged;
  const std::vector<int> conflicts = MergeEntries(tables.base, tables.ours, tables.theirs, merged);
  std::string text = ConflictHeader(ShownPath(path), conflicts.size()) + '\n';
  if (conflicts.empty())
    text += "the versions merge entry by entry: " + std::string(ToolName) + " resolve " + PastedWord(path) +
            " --ours writes it\n";
  else
    text += ConflictLines(tables.base, tables.ours, tables.theirs, conflicts) + ResolveCommands(path);
  if (!HasMergeDriver(path))
    text += "git has no entry-by-entry merge for " + ShownPath(path) + " here: after " + std::string(ToolName) +
            " git-setup, git checkout -m " + PastedWord(path) + " merges it so\n";
  if (!PrintReport(text)) return ExitTrouble;
  return conflicts.empty() ? ExitSuccess : ExitDifferent;
}
