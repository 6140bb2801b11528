#include "tool/table_findings.h"

#include <algorithm>
#include <cstring>

#include "table/entry_name.h"
#include "table/listing_notation.h"
#include "tool/table_entries.h"

namespace {

// Entries grouped by a key of their names: for each, the next one with the same key (-1 for
// none) and whether an earlier one has it. Found by sorting, so a check costs no more than a
// listing.
struct NameGroups {
  std::vector<int> next;  // by index in the table
  std::vector<bool> seenBefore;
};

struct TableFacts {
  int first;  // position
  int count;
  NameGroups sameName;
  NameGroups sameLetters;  // names alike but for the case of ASCII letters; default names apart
};

// The message of one kind of mistake for the entry at a position, or an empty text.
using EntryCheck = std::string (*)(const TableImage& image, const TableFacts& table, int position);

constexpr int ListedOthers = 8;

bool SameName(const MnemonicEntry& a, const MnemonicEntry& b) { return std::memcmp(a.name, b.name, sizeof a.name) == 0; }

NameGroups GroupByKey(const std::vector<std::string>& keys) {
  const int count = static_cast<int>(keys.size());
  NameGroups groups = {std::vector<int>(count, -1), std::vector<bool>(count, false)};
  std::vector<int> order(count);
  for (int index = 0; index < count; ++index) order[index] = index;
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
  for (int at = 1; at < count; ++at)
    if (keys[order[at - 1]] == keys[order[at]]) {
      groups.next[order[at - 1]] = order[at];
      groups.seenBefore[order[at]] = true;
    }
  return groups;
}

std::string ShownName(const MnemonicEntry& entry) { return NameNotation(TrimmedName(entry)); }

// 0-15 for an upper-case hexadecimal digit; far out of any table's range for anything else.
int HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1000;
}

// The position whose default name the entry's name is, or -1.
int DefaultNameOwner(const MnemonicEntry& entry) {
  for (const TableKind tableKind : TableKinds) {
    const TableLayout& layout = LayoutOf(tableKind);
    if (std::memcmp(entry.name, layout.clearPrefix, 4) != 0) continue;
    const int index = HexDigitValue(entry.name[4]) * 16 + HexDigitValue(entry.name[5]) - layout.numberOffset;
    if (index >= 0 && index < layout.entryCount && SameName(entry, DefaultEntry(tableKind, index)))
      return FirstPositionOf(tableKind) + index;
  }
  return -1;
}

TableFacts FactsOfTable(const TableImage& image, TableKind tableKind) {
  TableFacts table = {FirstPositionOf(tableKind), LayoutOf(tableKind).entryCount, {}, {}};
  std::vector<std::string> exact, letters;
  for (int position = table.first; position < table.first + table.count; ++position) {
    const MnemonicEntry& entry = image.entries[position];
    exact.emplace_back(entry.name, sizeof entry.name);
    std::string folded = exact.back();
    for (char& byte : folded)
      if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    // A default name is its own group: a name like it is a copy, which another check tells.
    letters.push_back(DefaultNameOwner(entry) >= 0 ? '\1' + std::to_string(position) : '\0' + folded);
  }
  table.sameName = GroupByKey(exact);
  table.sameLetters = GroupByKey(letters);
  return table;
}

// Told once, at the first of the entries that share the name; default names are left to
// the copied-entry check.
std::string DuplicateName(const TableImage& image, const TableFacts& table, int position) {
  const MnemonicEntry& entry = image.entries[position];
  const int index = position - table.first;
  const NameGroups& same = table.sameName;
  if (same.seenBefore[index] || same.next[index] < 0 || DefaultNameOwner(entry) >= 0) return {};
  std::string others;
  int count = 0;
  for (int later = same.next[index]; later >= 0; later = same.next[later])
    if (++count <= ListedOthers) others += (count > 1 ? ", " : "") + EntryName(table.first + later);
  if (count > ListedOthers) others += " and " + std::to_string(count - ListedOthers) + " more";
  return "duplicate name " + ShownName(entry) + " (also " + others + ")";
}

// An assembler that takes mnemonics in either case sees these as one. Told once, at the
// first of them, with the others spelt otherwise.
std::string NameOnlyCaseApart(const TableImage& image, const TableFacts& table, int position) {
  const MnemonicEntry& entry = image.entries[position];
  const int index = position - table.first;
  const NameGroups& alike = table.sameLetters;
  if (alike.seenBefore[index]) return {};
  std::string others;
  int count = 0;
  for (int later = alike.next[index]; later >= 0; later = alike.next[later]) {
    const MnemonicEntry& other = image.entries[table.first + later];
    if (SameName(other, entry)) continue;
    if (++count <= ListedOthers)
      others += (count > 1 ? ", " : "") + ShownName(other) + " (" + EntryName(table.first + later) + ")";
  }
  if (count == 0) return {};
  if (count > ListedOthers) others += " and " + std::to_string(count - ListedOthers) + " more";
  return "name " + ShownName(entry) + " differs only in case from " + others;
}

std::string HiddenSecondOperandKind(const TableImage& image, const TableFacts&, int position) {
  const uint8_t operands = image.entries[position].operands;
  if (operands >> 4 != 0 || operands == 0) return {};
  return "operands " + OperandKindsNotation(operands) + ": the second kind is hidden behind a first kind of none";
}

std::string UnnamedOperandKinds(const TableImage& image, const TableFacts&, int position) {
  const uint8_t operands = image.entries[position].operands;
  std::string codes;
  for (const OperandKind operandKind : {FirstOperandKind(operands), SecondOperandKind(operands)})
    if (operandKind != NoOperand && OperandKindName(operandKind).empty())
      codes += (codes.empty() ? "" : " and ") + std::to_string(operandKind.code);
  if (codes.empty()) return {};
  const bool both = codes.find(' ') != std::string::npos;
  return std::string(both ? "unnamed operand kinds " : "unnamed operand kind ") + codes + " (" + OperandKindsNotation(operands) + ")";
}

std::string BytesOutsidePrintable(const TableImage& image, const TableFacts&, int position) {
  const MnemonicEntry& entry = image.entries[position];
  if (IsPlainName(std::string_view(entry.name, sizeof entry.name))) return {};
  return "name " + QuotedText(TrimmedName(entry)) + " holds bytes outside blank to ~";
}

std::string LeadingBlank(const TableImage& image, const TableFacts&, int position) {
  const MnemonicEntry& entry = image.entries[position];
  if (entry.name[0] != ' ') return {};
  if (TrimmedName(entry).empty()) return "empty name";
  return "name " + QuotedText(TrimmedName(entry)) + " begins with a blank";
}

std::string CopiedDefaultName(const TableImage& image, const TableFacts&, int position) {
  const int owner = DefaultNameOwner(image.entries[position]);
  if (owner < 0 || owner == position) return {};
  return "name " + ShownName(image.entries[position]) + " is the default name of " + EntryName(owner) +
         " (a copied entry)";
}

// The clear command leaves no operands: a default name with operand kinds is half an edit.
std::string DefaultNameWithOperands(const TableImage& image, const TableFacts&, int position) {
  const MnemonicEntry& entry = image.entries[position];
  if (entry.operands == 0 || DefaultNameOwner(entry) != position) return {};
  return "default name " + ShownName(entry) + " with operands " + OperandKindsNotation(entry.operands);
}

constexpr EntryCheck EntryChecks[] = {
    DuplicateName, NameOnlyCaseApart, HiddenSecondOperandKind, UnnamedOperandKinds, BytesOutsidePrintable, LeadingBlank, CopiedDefaultName,
    DefaultNameWithOperands,
};

}  // namespace

std::vector<Finding> FindingsOfTable(const TableImage& image, TableKind tableKind) {
  const TableFacts table = FactsOfTable(image, tableKind);
  std::vector<Finding> findings;
  for (int position = table.first; position < table.first + table.count; ++position)
    for (const EntryCheck check : EntryChecks) {
      std::string message = check(image, table, position);
      if (!message.empty()) findings.push_back({position, std::move(message)});
    }
  return findings;
}
