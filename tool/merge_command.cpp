// merge BASE OURS THEIRS: a three-way merge entry by entry into OURS, as a git merge driver
// wants it; each conflict is a line "1 05  base | ours | theirs".
#include "table/entry_changes.h"
#include "table/listing_notation.h"
#include "tool/commands.h"
#include "tool/table_files.h"
#include "tool/tool_messages.h"

int RunMerge(const CommandLine& line) {
  const std::string& oursPath = line.operands[1];
  TableImage base, ours, theirs, merged;
  // OURS is read through its pin, so that the file written is the file read.
  PinnedFile oursPin;
  if (!ReadTableArgument(line.operands[0], base) || !ReadTableArgument(oursPath, ours, oursPath == "-" ? nullptr : &oursPin) ||
      !ReadTableArgument(line.operands[2], theirs))
    return ExitTrouble;
  const std::vector<int> conflicts = MergeEntries(base, ours, theirs, merged);
  // An OURS that stays as it is is left alone, file times and all.
  if (!ChangedEntries(ours, merged).empty() && !WriteTableArgument(oursPath, merged, &oursPin)) return ExitTrouble;
  std::string text;
  for (const int position : conflicts)
    text += EntryAddress(position) + "  " + EntryColumn(base.entries[position]) + " | " +
            EntryColumn(ours.entries[position]) + " | " + EntryText(theirs.entries[position]) + '\n';
  if (!PrintOut(text)) return ExitTrouble;
  return conflicts.empty() ? ExitSuccess : ExitDifferent;
}
