// conflicts [--open] FILE: the conflicting entries of a table git shows as unmerged (in a
// merge, a rebase, a cherry-pick), from the three versions in git's index: what ours and
// theirs are, and for each entry base, ours, theirs, what FILE holds now and whether it is
// open or settled. Exit 0 when none is open. With --open, only the open entries, one per line.
#include "table/entry_name.h"
#include "tool/commands.h"
#include "tool/conflict_report.h"
#include "tool/merge_sides.h"
#include "tool/shell_word.h"
#include "tool/tool_messages.h"
#include "tool/unmerged_table.h"

namespace {

std::string OpenList(const std::vector<int>& open) {
  std::string text;
  for (const int position : open) text += EntryName(position) + '\n';
  return text;
}

std::string Report(const std::string& path, const UnmergedTable& table,
                   const std::vector<int>& open) {
  const UnmergedTables& versions = table.versions;
  std::string text = ConflictHeader(ShownPath(path), table.conflicts.size());
  if (table.conflicts.empty())
    return text + '\n' + "the versions merge entry by entry: " + std::string(ToolName) +
           " resolve " + PastedWord(path) + " --ours writes it\n";
  text += open.empty() ? ", all settled\n" : ", " + std::to_string(open.size()) + " open\n";
  text += SidesText(table.gitDirectory) + '\n' +
          ConflictStateLines(versions.base, versions.ours, versions.theirs, table.now,
                             table.conflicts, table.states);
  if (open.empty()) return text + AllSettledText(path) + '\n';
  return text + ResolveCommands(path, open, open.size() < table.conflicts.size());
}

}  // namespace

int RunConflicts(const CommandLine& line) {
  const std::string& path = line.operands[0];
  UnmergedTable table;
  if (!ReadUnmergedTable(path, table)) return ExitTrouble;
  WarnOfFileHeld(table);
  const std::vector<int> open = OpenEntries(table.conflicts, table.states);
  std::string text = line.Has("--open") ? OpenList(open) : Report(path, table, open);
  if (!line.Has("--open") && !HasMergeDriver(path))
    text += "git has no entry-by-entry merge for " + ShownPath(path) + " here: after " +
            std::string(ToolName) + " git-setup, git checkout -m " + PastedWord(path) +
            " merges it so\n";
  if (!PrintReport(text)) return ExitTrouble;
  return open.empty() ? ExitSuccess : ExitDifferent;
}
