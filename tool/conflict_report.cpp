#include "tool/conflict_report.h"

#include "table/listing_notation.h"
#include "tool/shell_word.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::size_t NameColumns = 7;

std::string Padded(std::string text, std::size_t columns) {
  if (text.size() < columns) text.resize(columns, ' ');
  return text;
}

}  // namespace

std::string EntryName(int position) {
  std::string address = EntryAddress(position);
  address[1] = ':';
  return address;
}

std::string ConflictHeader(const std::string& path, std::size_t count) {
  return path + ": " + std::to_string(count) + (count == 1 ? " conflicting entry" : " conflicting entries");
}

std::string ConflictLines(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                          const std::vector<int>& conflicts) {
  std::string text = Padded("entry", NameColumns) + Padded("base", ListingEntryColumns) + " | " +
                     Padded("ours", ListingEntryColumns) + " | theirs\n";
  for (const int position : conflicts)
    text += Padded(EntryName(position), NameColumns) + EntryColumn(base.entries[position]) + " | " +
            EntryColumn(ours.entries[position]) + " | " + EntryText(theirs.entries[position]) + '\n';
  return text;
}

std::string ResolveCommands(const std::string& path) {
  const std::string file = PastedWord(path);
  return "take --theirs, --ours or --base, for all or for the entries named (1:05):\n"
         "    " +
         std::string(ToolName) + " resolve " + file + " --theirs && git add " + file + '\n';
}
