// resolve FILE --ours|--theirs|--base [ENTRY...]: FILE written as the merge of the three
// versions in git's index, the named side taken for the conflicting entries (all of them,
// or those named as 1:05). Conflicting entries not named keep what FILE holds for them, so
// that one resolve after another takes a side per entry; the entries taken are recorded as
// settled in the git directory. git add is left to the user. A file that holds a listing is
// not written over.
#include <algorithm>

#include "table/entry_name.h"
#include "tool/commands.h"
#include "tool/conflict_report.h"
#include "tool/entry_arguments.h"
#include "tool/settled_entries.h"
#include "tool/shell_word.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"
#include "tool/unmerged_table.h"

namespace {

struct Side {
  std::string_view option;
  std::string_view name;
  TableImage UnmergedTables::*image;
};

constexpr Side Sides[] = {{"--ours", "ours", &UnmergedTables::ours},
                          {"--theirs", "theirs", &UnmergedTables::theirs},
                          {"--base", "base", &UnmergedTables::base}};

const Side* ChosenSide(const CommandLine& line) {
  const Side* chosen = nullptr;
  for (const Side& side : Sides) {
    if (!line.Has(side.option)) continue;
    if (chosen != nullptr) return nullptr;
    chosen = &side;
  }
  return chosen;
}

bool Contains(const std::vector<int>& positions, int position) {
  return std::find(positions.begin(), positions.end(), position) != positions.end();
}

// What is left open once the chosen entries are settled.
std::string Outcome(const std::string& path, const std::vector<int>& open) {
  if (open.empty()) return AllSettledText(path);
  std::string text = std::to_string(open.size()) + " open:";
  for (const int position : open) text += ' ' + EntryName(position);
  return text;
}

}  // namespace

int RunResolve(const CommandLine& line) {
  const Side* side = ChosenSide(line);
  if (side == nullptr) {
    ComplainOfUsage("resolve: name one side: --ours, --theirs or --base");
    return ExitUsage;
  }
  std::vector<int> chosen;
  if (!ReadEntryArguments("resolve", std::span(line.operands).subspan(1), chosen)) return ExitUsage;
  const std::string& path = line.operands[0];
  UnmergedTable table;
  if (!ReadUnmergedTable(path, table)) return ExitTrouble;
  // What the file holds that is no table (a listing saved over it, say) may be someone's
  // work: it is refused, as every command refuses it; a missing file is made whole.
  if (table.nowWrongSize) {
    Complain(table.nowTrouble);
    return ExitTrouble;
  }
  WarnOfFileHeld(table);
  for (const int position : chosen)
    if (!Contains(table.conflicts, position)) {
      Complain(EntryName(position) + " is no conflicting entry of " + ShownPath(path));
      return ExitTrouble;
    }
  if (line.operands.size() == 1) chosen = table.conflicts;
  TableImage written = table.merged;
  for (const int position : table.conflicts)
    written.entries[position] = table.now.entries[position];
  for (const int position : chosen)
    written.entries[position] = (table.versions.*(side->image)).entries[position];
  const TableWrite write = WriteTableArgument(path, written);
  if (write == TableWrite::Failed) return ExitTrouble;

  std::vector<int> settled = table.settled;
  for (const int position : chosen)
    if (!Contains(settled, position)) settled.push_back(position);
  RecordSettledEntries(table.gitDirectory, table.versions, settled);
  const UnmergedTables& versions = table.versions;
  const std::vector<EntryState> states = ConflictStates(
      versions.base, versions.ours, versions.theirs, written, table.conflicts, settled);
  const std::vector<int> open = OpenEntries(table.conflicts, states);
  const std::string text = ShownPath(path) + ": " + std::to_string(chosen.size()) + " of " +
                           std::to_string(table.conflicts.size()) +
                           " conflicting entries taken from " + std::string(side->name) + "; " +
                           Outcome(path, open) + '\n';
  if (!PrintReport(text)) return ExitTrouble;
  return write == TableWrite::Written ? ExitSuccess : ExitFailure;
}
