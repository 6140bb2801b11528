// diff OLD NEW: a line per entry that differs, "1 05  JMP     rel+  ->  JUMP    rel+".
#include "table/entry_changes.h"
#include "table/listing_notation.h"
#include "tool/commands.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

int RunDiff(const CommandLine& line) {
  TableImage before, after;
  // Trouble gives 2, since 1 would tell the caller that the tables differ. When OLD cannot be
  // read, NEW is not tried.
  if (!ReadTableArgument(line.operands[0], before) || !ReadTableArgument(line.operands[1], after)) return ExitTrouble;
  const std::vector<int> changed = ChangedEntries(before, after);
  std::string text;
  // The old entry is padded so that the arrows line up; the new one ends the line.
  for (const int position : changed)
    text += EntryAddress(position) + "  " + EntryColumn(before.entries[position]) + "  ->  " +
            EntryText(after.entries[position]) + '\n';
  if (!PrintReport(text)) return ExitTrouble;
  return changed.empty() ? ExitSuccess : ExitDifferent;
}
