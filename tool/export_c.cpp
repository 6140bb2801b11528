// The C export: a header with the operand kinds (MNEMO_KIND_BYTE ...) and their labels, and
// an array per table of { "NAME", first, second }, indexed by opcode (the FP table by opcode
// - 0x80), that C and C++ compilers take without a warning.
#include "platform/text/text.h"
#include "tool/byte_replacement.h"
#include "tool/export_formats.h"
#include "tool/table_entries.h"

namespace {

bool IsHexDigit(char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// A string literal of the bytes: '?' escaped so that no trigraph forms, and a literal
// closed and opened again after a hex escape that a hex digit follows.
std::string CLiteral(std::string_view bytes) {
  std::string literal = "\"";
  bool afterHexEscape = false;
  for (const char byte : bytes) {
    if (afterHexEscape && IsHexDigit(byte)) literal += "\" \"";
    afterHexEscape = false;
    if (byte == '"' || byte == '\\' || byte == '?') {
      literal += '\\';
      literal += byte;
    } else if (byte >= 0x20 && byte <= 0x7E) {
      literal += byte;
    } else {
      literal += "\\x" + HexText(static_cast<unsigned char>(byte), 1).String();
      afterHexEscape = true;
    }
  }
  return literal + '"';
}

// Text for inside a comment: printable bytes as they are, but '*' (no comment ends or
// begins), '?' (no trigraph) and '\' (no line splice) and every other byte as \xHH.
std::string CommentText(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    if (byte >= 0x20 && byte <= 0x7E && byte != '*' && byte != '?' && byte != '\\')
      text += byte;
    else
      text += "\\x" + HexText(static_cast<unsigned char>(byte), 1).String();
  }
  return text;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& byte : upper) byte = AsciiUpper(byte);
  return upper;
}

// A label's characters that no identifier holds.
constexpr ByteReplacement Spellings[] = {{'+', "_PLUS"}, {'-', "_MINUS"}};

// MNEMO_KIND_ and the label in capitals: MNEMO_KIND_DWRD, MNEMO_KIND_REL_PLUS.
std::string KindMacro(std::string_view label) {
  std::string name = "MNEMO_KIND_";
  AppendReplaced(name, UpperCase(label), Spellings);
  return name;
}

// A macro per named kind, and the labels indexed by kind, a null pointer for an unnamed one.
std::string OperandKindDefinitions() {
  std::string macros = "/* The operand kinds of an entry's first and second operand. */\n";
  std::string labels = "/* Each kind's label as the editor shows it; a null pointer for a kind without a name. */\n"
                       "static const char *const mnemo_kind_labels[16] = {\n    ";
  for (const OperandKind operandKind : OperandKinds) {
    const std::string_view label = OperandKindLabel(operandKind);
    labels += operandKind == NoOperand ? "" : ", ";
    labels += label.empty() ? std::string("0") : CLiteral(label);
    if (!label.empty()) macros += "#define " + KindMacro(label) + " " + std::to_string(operandKind.code) + "\n";
  }
  return macros + labels + "\n};\n\n";
}

std::string TableArray(const TableImage& image, TableKind tableKind) {
  const TableLayout& layout = LayoutOf(tableKind);
  const std::string name(ExportTableNames[tableKind.number - 1]);
  const std::string firstOpcode = "0x" + HexText(layout.numberOffset, 1).String();
  const std::string lastOpcode = "0x" + HexText(layout.numberOffset + layout.lastIndex, 1).String();
  std::string text = "/* " + std::string(layout.title) + ", opcodes " + firstOpcode + " to " + lastOpcode +
                     ", indexed by opcode" + (layout.numberOffset == 0 ? "" : " - MNEMO_" + UpperCase(name) + "_FIRST") +
                     ". */\n";
  text += "#define MNEMO_" + UpperCase(name) + "_FIRST " + firstOpcode + "\n";
  text += "#define MNEMO_" + UpperCase(name) + "_COUNT " + std::to_string(layout.entryCount) + "\n";
  text += "static const struct mnemo_entry mnemo_" + name + "[" + std::to_string(layout.entryCount) + "] = {\n";
  const int first = FirstPositionOf(tableKind);
  for (int position = first; position < first + layout.entryCount; ++position) {
    const MnemonicEntry& entry = image.entries[position];
    text += "    /* " + HexText(static_cast<uint32_t>(OpcodeOfPosition(position)), 1).String() + " */ {" +
            CLiteral(TrimmedName(entry)) + ", " + std::to_string(entry.operands >> 4) + ", " +
            std::to_string(entry.operands & 0x0F) + "},\n";
  }
  text += "};\n\n";
  return text;
}

}  // namespace

std::string CHeaderExport(const TableImage& image, std::string_view source) {
  std::string text = "/* The mnemonic tables of " + CommentText(source) +
                     ", made by mnemo-table export --format c.\n"
                     "   Do not edit: make it again from the table. */\n"
                     "#ifndef MNEMO_TABLES_H\n#define MNEMO_TABLES_H\n\n" + OperandKindDefinitions() +
                     "/* An entry: its name without the padding blanks, and its first and second operand kinds. */\n"
                     "struct mnemo_entry {\n    const char *name;\n    unsigned char first;\n    unsigned char second;\n};\n\n";
  for (const TableKind tableKind : TableKinds) text += TableArray(image, tableKind);
  text += "#endif\n";
  return text;
}
