// The JSON export: one object, a member per table, an array of its entries, one a line.
#include "tool/export_formats.h"
#include "tool/table_entries.h"

namespace {

// Enough for a table of long names, so the text grows without copies.
constexpr std::size_t ExpectedSize = StoreEntryCount * 192;

// A JSON string of UTF-8 text: quotes, backslashes and controls escaped.
std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += byte;
    } else if (code < 0x20 || code == 0x7F) {
      json += "\\u00" + HexText(code, 1).String();
    } else {
      json += byte;
    }
  }
  return json + '"';
}

std::string OperandKindMembers(std::string_view which, OperandKind operandKind) {
  const std::string_view label = OperandKindLabel(operandKind);
  return ", \"" + std::string(which) + "\": " + std::to_string(operandKind) + ", \"" + std::string(which) +
         "_label\": " + (label.empty() ? "null" : JsonString(label));
}

std::string EntryObject(const MnemonicEntry& entry, int opcode) {
  const std::string_view bytes(entry.name, sizeof entry.name);
  std::string json = "{\"opcode\": " + std::to_string(opcode) + ", \"name\": " + JsonString(MikText(TrimmedName(entry)));
  if (!IsPlainName(bytes)) {
    json += ", \"bytes\": [";
    for (std::size_t at = 0; at < bytes.size(); ++at)
      json += (at == 0 ? "" : ", ") + std::to_string(static_cast<unsigned char>(bytes[at]));
    json += ']';
  }
  return json + OperandKindMembers("first", entry.operands >> 4) + OperandKindMembers("second", entry.operands & 0x0F) + '}';
}

}  // namespace

std::string JsonExport(const TableImage& image, std::string_view) {
  std::string json = "{\n";
  json.reserve(ExpectedSize);
  for (TableKind tableKind = 1; tableKind <= TableKindCount; ++tableKind) {
    json += "  \"" + std::string(ExportTableNames[tableKind - 1]) + "\": [\n";
    const int first = FirstPositionOf(tableKind);
    const int count = LayoutOf(tableKind).entryCount;
    for (int position = first; position < first + count; ++position)
      json += "    " + EntryObject(image.entries[position], OpcodeOfPosition(position)) +
              (position + 1 < first + count ? ",\n" : "\n");
    json += tableKind < TableKindCount ? "  ],\n" : "  ]\n";
  }
  json += "}\n";
  return json;
}
