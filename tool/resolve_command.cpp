// resolve FILE --ours|--theirs|--base [ENTRY...]: FILE written as the merge of the three
// versions in git's index, the named side taken for the conflicting entries (all of them,
// or those named as 1:05). Conflicting entries not named keep what FILE holds for them, so
// that one resolve after another takes a side per entry. git add is left to the user.
#include "platform/emulated_pc/safe_text.h"
#include "platform/emulated_pc/text.h"
#include "table/entry_changes.h"
#include "table/table_io.h"
#include "tool/commands.h"
#include "tool/conflict_report.h"
#include "tool/git_index.h"
#include "tool/shell_word.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

namespace {

struct Side {
  std::string_view option;
  std::string_view name;
  TableImage UnmergedTables::*image;
};

constexpr Side Sides[] = {{"--ours", "ours", &UnmergedTables::ours},
                          {"--theirs", "theirs", &UnmergedTables::theirs},
                          {"--base", "base", &UnmergedTables::base}};

// The position of an entry written "1:05" (table, colon, opcode in hex), or -1.
int EntryPosition(const std::string& name) {
  if (name.size() != 4 || name[1] != ':' || !IsTableKind(name[0] - '0')) return -1;
  const int high = HexDigitValue(name[2]), low = HexDigitValue(name[3]);
  if (high < 0 || low < 0) return -1;
  const TableLayout& layout = LayoutOf(name[0] - '0');
  const int index = high * 16 + low - layout.numberOffset;
  if (index < 0 || index >= layout.entryCount) return -1;
  return layout.fileOffset / 8 + index;
}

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
  for (const int each : positions)
    if (each == position) return true;
  return false;
}

}  // namespace

int RunResolve(const CommandLine& line) {
  const Side* side = ChosenSide(line);
  if (side == nullptr) {
    ComplainOfUsage("resolve: name one side: --ours, --theirs or --base");
    return ExitUsage;
  }
  const std::string& path = line.operands[0];
  UnmergedTables tables;
  if (!ReadUnmergedTables(path, tables)) return ExitTrouble;
  TableImage merged;
  const std::vector<int> conflicts = MergeEntries(tables.base, tables.ours, tables.theirs, merged);
  std::vector<int> chosen;
  for (std::size_t index = 1; index < line.operands.size(); ++index) {
    const int position = EntryPosition(line.operands[index]);
    if (position < 0) {
      ComplainOfUsage("resolve: not an entry: " + EscapedText(line.operands[index]) + " (write table:opcode, as 1:05)");
      return ExitUsage;
    }
    if (!Contains(conflicts, position)) {
      Complain(EscapedText(line.operands[index]) + " is no conflicting entry of " + ShownPath(path));
      return ExitTrouble;
    }
    if (!Contains(chosen, position)) chosen.push_back(position);
  }
  if (line.operands.size() == 1) chosen = conflicts;
  TableImage current;
  const TableFileResult read = ReadTableFile(path, current, TableAccess::Editing);
  // What is no table (a listing saved over it) is not written over.
  if (IsWrongSize(read)) {
    Complain(NotATableText(path, read, current));
    return ExitTrouble;
  }
  if (read.Ok())
    for (const int position : conflicts) merged.entries[position] = current.entries[position];
  for (const int position : chosen) merged.entries[position] = (tables.*(side->image)).entries[position];
  if (!WriteTableArgument(path, merged)) return ExitTrouble;
  std::string text = ShownPath(path) + ": " + std::to_string(chosen.size()) + " of " + std::to_string(conflicts.size()) +
                     " conflicting entries taken from " + std::string(side->name);
  std::vector<int> left;
  for (const int position : conflicts)
    if (!Contains(chosen, position)) left.push_back(position);
  if (!left.empty()) {
    text += "; as the file held them:";
    for (const int position : left) text += ' ' + EntryName(position);
  }
  return PrintReport(text + "; git add " + PastedWord(path) + " marks it resolved\n") ? ExitSuccess : ExitTrouble;
}
