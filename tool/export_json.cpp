// The JSON export: one object, a member per table, an array of its entries, one a line,
// each with its members in a fixed order: opcode, name, bytes (only where the name's text
// is not its bytes), first, first_label, second, second_label, free.
#include "tool/export_formats.h"
#include "tool/table_entries.h"

namespace {

// Enough for a table of long names, so the text grows without copies.
constexpr std::size_t ExpectedSize = StoreEntryCount * 192;

// A JSON string of UTF-8 text, quotes, backslashes and controls escaped, added to json; the
// entries are written straight into the text, as 576 of them in temporaries cost more than
// the rest of the command.
void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += byte;
    } else if (code < 0x20 || code == 0x7F) {
      json += "\\u00";
      json += HexDigit(code >> 4);
      json += HexDigit(code);
    } else {
      json += byte;
    }
  }
  json += '"';
}

void AppendOperandKindMembers(std::string& json, std::string_view which, OperandKind operandKind) {
  const std::string_view label = OperandKindLabel(operandKind);
  json += ", \"";
  json += which;
  json += "\": ";
  json += std::to_string(operandKind.code);
  json += ", \"";
  json += which;
  json += "_label\": ";
  if (label.empty()) {
    json += "null";
  } else {
    AppendJsonString(json, label);
  }
}

void AppendEntryObject(std::string& json, const MnemonicEntry& entry, int opcode, bool free) {
  const std::string_view bytes(entry.name, sizeof entry.name);
  json += "{\"opcode\": ";
  json += std::to_string(opcode);
  json += ", \"name\": ";
  AppendJsonString(json, MikText(TrimmedName(entry)));
  if (!IsPlainName(bytes)) {
    json += ", \"bytes\": [";
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (at != 0) json += ", ";
      json += std::to_string(static_cast<unsigned char>(bytes[at]));
    }
    json += ']';
  }
  AppendOperandKindMembers(json, "first", FirstOperandKind(entry.operands));
  AppendOperandKindMembers(json, "second", SecondOperandKind(entry.operands));
  json += free ? ", \"free\": true}" : ", \"free\": false}";
}

}  // namespace

std::string JsonExport(const TableImage& image, std::string_view) {
  std::string json = "{\n";
  json.reserve(ExpectedSize);
  for (const TableKind tableKind : TableKinds) {
    json += "  \"" + std::string(ExportTableNames[tableKind.number - 1]) + "\": [\n";
    const int first = FirstPositionOf(tableKind);
    const int count = LayoutOf(tableKind).entryCount;
    for (int position = first; position < first + count; ++position) {
      json += "    ";
      AppendEntryObject(json, image.entries[position], OpcodeOfPosition(position), IsFreeEntry(image, position));
      json += position + 1 < first + count ? ",\n" : "\n";
    }
    json += tableKind.number < TableKindCount ? "  ],\n" : "  ]\n";
  }
  json += "}\n";
  return json;
}
