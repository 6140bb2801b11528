/*
 * Builds an entry's text from words for its name and operand kinds, which EntryText joins and
 * EntryColumn pads. The listing reader also calls NameNotation and refuses a bare name that it
 * would quote, so changing the quoting rule changes which listings load.
 */
#include "table/listing_notation.h"

namespace {

bool IsBareByte(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E && byte != '"' && byte != '\\' && byte != '#'; }

std::string OperandKindWord(OperandKind operandKind) {
  if (operandKind == NoOperand) return "none";
  const std::string_view name = OperandKindName(operandKind);
  return name.empty() ? std::to_string(operandKind.code) : std::string(name);
}

// The name without the blanks that pad it.
std::string_view NameOf(const MnemonicEntry& entry) {
  std::string_view name(entry.name, sizeof entry.name);
  // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
  // is empty.
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

void PadTo(std::string& text, std::size_t columns) {
  if (text.size() < columns) text.append(columns - text.size(), ' ');
}

}  // namespace

std::string EntryAddress(int position) {
  const EntryPlace place = PlaceOfEntry(position);
  const Text opcode = HexText(static_cast<uint32_t>(place.index + LayoutOf(place.tableKind).numberOffset), 1);
  return std::to_string(place.tableKind.number) + ' ' + opcode.String();
}

std::string QuotedText(std::string_view bytes) {
  std::string text = "\"";
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += byte;
    } else if (code >= 0x20 && code <= 0x7E) {
      text += byte;
    } else {
      text += "\\x";
      text += HexText(code, 1).View();
    }
  }
  return text + '"';
}

std::string NameNotation(std::string_view name) {
  // An empty name is quoted too, since the line would otherwise have no name field.
  bool bare = !name.empty();
  for (const char byte : name) bare = bare && IsBareByte(static_cast<unsigned char>(byte));
  return bare ? std::string(name) : QuotedText(name);
}

std::string OperandKindsNotation(uint8_t operands) {
  if (operands == 0) return {};
  std::string text = OperandKindWord(FirstOperandKind(operands));
  // A second kind of none is left out, but a first one is written, as in "none,word".
  if (SecondOperandKind(operands) != NoOperand) text += ',' + OperandKindWord(SecondOperandKind(operands));
  return text;
}

std::string EntryText(const MnemonicEntry& entry) {
  std::string text = NameNotation(NameOf(entry));
  if (entry.operands == 0) return text;
  // This blank comes before the padding so that a long quoted name still stands apart from the
  // kinds: 9 characters become 10 and get no padding.
  text += ' ';
  PadTo(text, ListingNameColumns);
  return text + OperandKindsNotation(entry.operands);
}

std::string EntryColumn(const MnemonicEntry& entry) {
  std::string text = EntryText(entry);
  PadTo(text, ListingEntryColumns);
  return text;
}
