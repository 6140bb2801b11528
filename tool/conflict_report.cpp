/*
 * Turns the sides of a merged table into the text of conflict reports. ConflictStates gives each
 * conflict a state, in the order of the conflicts; OpenEntries and ConflictStateLines then read
 * the two vectors by the same index, so both must keep one order and length. The other functions
 * only build strings and print nothing. Positions index the entries of each image unchecked.
 */
#include "tool/conflict_report.h"

#include <algorithm>

#include "table/entry_name.h"
#include "table/listing_notation.h"
#include "tool/shell_word.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::size_t NameColumns = 7;
// The longest names, "theirs" and "edited", have 6 letters, which leaves two spaces before the
// next column.
constexpr std::size_t StateColumns = 8;

// Indexed by the value of EntryState, so a new state needs its name here at the same place.
constexpr std::string_view StateNames[] = {"open", "ours", "theirs", "base", "edited"};

// Longer text is never cut: it pushes the columns after it to the right.
std::string Padded(std::string text, std::size_t columns) {
  if (text.size() < columns) text.resize(columns, ' ');
  return text;
}

// With last, theirs ends the line and goes unpadded; otherwise it keeps its width so that the
// column after it lines up.
std::string SidesColumns(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                         int position, bool last) {
  const std::string theirsText =
      last ? EntryText(theirs.entries[position]) : EntryColumn(theirs.entries[position]);
  return EntryColumn(base.entries[position]) + " | " + EntryColumn(ours.entries[position]) + " | " +
         theirsText;
}

std::string SidesHeader(bool last) {
  return Padded("base", ListingEntryColumns) + " | " + Padded("ours", ListingEntryColumns) + " | " +
         (last ? "theirs" : Padded("theirs", ListingEntryColumns));
}

}  // namespace

std::string_view EntryStateName(EntryState state) { return StateNames[static_cast<int>(state)]; }

std::vector<EntryState> ConflictStates(const TableImage& base, const TableImage& ours,
                                       const TableImage& theirs, const TableImage& now,
                                       const std::vector<int>& conflicts,
                                       const std::vector<int>& settled) {
  std::vector<EntryState> states;
  for (const int position : conflicts) {
    const MnemonicEntry& held = now.entries[position];
    const bool recorded = std::find(settled.begin(), settled.end(), position) != settled.end();
    // Ours is tested first, and what the file holds cannot tell an untouched entry from one
    // settled as ours: only a position in settled makes it Ours. The other states don't depend on
    // settled, so an entry recorded there and then changed to a fourth value is Edited.
    states.push_back(held == ours.entries[position]
                         ? (recorded ? EntryState::Ours : EntryState::Open)
                     : held == theirs.entries[position] ? EntryState::Theirs
                     : held == base.entries[position]   ? EntryState::Base
                                                        : EntryState::Edited);
  }
  return states;
}

std::vector<int> OpenEntries(const std::vector<int>& conflicts,
                             const std::vector<EntryState>& states) {
  std::vector<int> open;
  for (std::size_t at = 0; at < conflicts.size(); ++at)
    if (states[at] == EntryState::Open) open.push_back(conflicts[at]);
  return open;
}

std::string ConflictHeader(const std::string& path, std::size_t count) {
  // Has no line end, so that a caller can go on with the line, as the conflicts command does with
  // ", 1 open".
  return path + ": " + std::to_string(count) + (count == 1 ? " conflicting entry" : " conflicting entries");
}

std::string ConflictLines(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                          const std::vector<int>& conflicts) {
  std::string text = Padded("entry", NameColumns) + SidesHeader(true) + '\n';
  for (const int position : conflicts)
    text += Padded(EntryName(position), NameColumns) +
            SidesColumns(base, ours, theirs, position, true) + '\n';
  return text;
}

std::string ConflictStateLines(const TableImage& base, const TableImage& ours,
                               const TableImage& theirs, const TableImage& now,
                               const std::vector<int>& conflicts,
                               const std::vector<EntryState>& states) {
  std::string text = Padded("entry", NameColumns) + Padded("state", StateColumns) +
                     SidesHeader(false) + " | now\n";
  for (std::size_t at = 0; at < conflicts.size(); ++at) {
    const int position = conflicts[at];
    text += Padded(EntryName(position), NameColumns) +
            Padded(std::string(EntryStateName(states[at])), StateColumns) +
            SidesColumns(base, ours, theirs, position, false) + " | " +
            EntryText(now.entries[position]) + '\n';
  }
  return text;
}

// The entries must not be empty, as the first serves as the example. With named, 1:05 and 1:06
// give "--theirs 1:05 1:06"; without it the command names none and so takes all.
std::string ResolveCommands(const std::string& path, const std::vector<int>& entries, bool named) {
  const std::string file = PastedWord(path);
  std::string names;
  if (named)
    for (const int position : entries) names += ' ' + EntryName(position);
  return "take --theirs, --ours or --base, for all or for the entries named (" +
         EntryName(entries.front()) +
         "):\n"
         "    " +
         std::string(ToolName) + " resolve " + file + " --theirs" + names + " && git add " + file +
         '\n';
}

std::string AllSettledText(const std::string& path) {
  return "all settled: git add " + PastedWord(path);
}
