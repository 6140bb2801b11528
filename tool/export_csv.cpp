// The CSV export (RFC 4180): a header row, then a row per entry in file order, every row
// ending in CR LF. The opcode in decimal and beside it in hex with its 0x, so that a
// spreadsheet takes neither "10" for ten nor "0x10" for a number.
#include "tool/export_formats.h"
#include "tool/table_entries.h"

namespace {

constexpr std::string_view Header =
    "table,opcode,opcode_hex,name,first,first_label,second,second_label,free,name_bytes";

// Quoted, with its quotes doubled, when a reader could take it apart or trim it.
std::string CsvField(std::string_view text) {
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return std::string(text);
  std::string field = "\"";
  for (const char byte : text) field += byte == '"' ? std::string("\"\"") : std::string(1, byte);
  return field + '"';
}

// The name's 7 bytes in hexadecimal when its text is not the bytes themselves.
std::string NameBytes(const MnemonicEntry& entry) {
  const std::string_view bytes(entry.name, sizeof entry.name);
  if (IsPlainName(bytes)) return {};
  std::string hex;
  for (const char byte : bytes) hex += HexText(static_cast<unsigned char>(byte), 1).View();
  return hex;
}

}  // namespace

std::string CsvExport(const TableImage& image, std::string_view) {
  std::string csv = std::string(Header) + "\r\n";
  for (int position = 0; position < StoreEntryCount; ++position) {
    const MnemonicEntry& entry = image.entries[position];
    const OperandKind first = FirstOperandKind(entry.operands);
    const OperandKind second = SecondOperandKind(entry.operands);
    const int opcode = OpcodeOfPosition(position);
    csv += std::to_string(PlaceOfEntry(position).tableKind.number) + ',' + std::to_string(opcode) + ",0x" +
           HexText(static_cast<uint32_t>(opcode), 1).String() + ',' + CsvField(MikText(TrimmedName(entry))) + ',' +
           std::to_string(first.code) + ',' + std::string(OperandKindLabel(first)) + ',' + std::to_string(second.code) +
           ',' + std::string(OperandKindLabel(second)) + ',' + (IsFreeEntry(image, position) ? "true" : "false") + ',' +
           NameBytes(entry) + "\r\n";
  }
  return csv;
}
