#include "table/listing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/text/text.h"
#include "table/entry_name.h"
#include "table/listing_notation.h"

namespace {

constexpr std::string_view FormatLine = "# mnemo.tbl listing\n";
// A message quotes at most this much of a field, however long the field is.
constexpr std::size_t ShownFieldBytes = 60;

bool IsSeparator(char byte) { return byte == ' ' || byte == '\t'; }
bool EndsField(char byte) { return IsSeparator(byte) || byte == '#'; }

// The rest of one line; what has been read is cut off the front.
struct LineCursor {
  std::string_view rest;

  void SkipSeparators() {
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  }
  // Nothing but a comment or nothing at all is left.
  bool AtEnd() const { return rest.empty() || rest.front() == '#'; }
  // Up to the next blank, tab, '#' or the line end.
  std::string_view Field() {
    std::size_t length = 0;
    while (length < rest.size() && !EndsField(rest[length])) ++length;
    const std::string_view field = rest.substr(0, length);
    rest.remove_prefix(length);
    return field;
  }
};

std::optional<TableKind> TableNumber(std::string_view field) {
  if (field.size() != 1 || !IsTableKind(field[0] - '0')) return std::nullopt;
  return TableKind(field[0] - '0');
}

bool SameWord(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// An operand kind by its label (any case), "none", or its decimal number.
std::optional<OperandKind> OperandKindOfWord(std::string_view word) {
  if (SameWord(word, "none")) return NoOperand;
  for (const OperandKind operandKind : OperandKinds) {
    const std::string_view name = OperandKindName(operandKind);
    if (!name.empty() && SameWord(word, name)) return operandKind;
  }
  const long long number = DecimalValue(word);
  if (number < 0 || number >= OperandKindCount) return std::nullopt;
  return OperandKind(static_cast<int>(number));
}

// A field as a message shows it: its first 60 bytes, bare when they are all visible ASCII
// (unless quoted is asked for), else quoted; "..." tells that more was cut.
std::string FieldInMessage(std::string_view field, bool quoted = false) {
  const std::string_view head = field.substr(0, ShownFieldBytes);
  for (const char byte : head)
    quoted = quoted || static_cast<unsigned char>(byte) < 0x21 || static_cast<unsigned char>(byte) > 0x7E;
  const std::string cut = head.size() < field.size() ? "..." : "";
  return (quoted ? QuotedText(head) : std::string(head)) + cut;
}

// Bytes a field cannot hold, by what they are, so that a listing from elsewhere is told
// what is wrong with it rather than that a field is.
struct StrayBytes {
  std::string_view bytes;
  std::string_view what;
};
// Text written elsewhere may open with one; anywhere else it is a stray.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr StrayBytes StrayReturn = {"\r", "a carriage return not at the line end"};
constexpr StrayBytes NamedStrays[] = {{ByteOrderMark, "a UTF-8 byte-order mark"}, StrayReturn};

// "unexpected byte \x0D (a carriage return ...) in WHERE".
std::string StrayMessage(const StrayBytes& stray, std::string_view where) {
  const std::string quoted = QuotedText(stray.bytes);
  return std::string("unexpected byte") + (stray.bytes.size() > 1 ? "s " : " ") + quoted.substr(1, quoted.size() - 2) +
         " (" + std::string(stray.what) + ") in " + std::string(where);
}

// The message for the first byte of a bare field that is no visible character, or an empty
// text. Bytes beyond ASCII are stray only where a name is not read: a name may be quoted.
std::string StrayByteError(std::string_view field, std::string_view role, bool inName) {
  const auto message = [&](const StrayBytes& stray) {
    return StrayMessage(stray, std::string(role) + ": " + FieldInMessage(field, true));
  };
  for (std::size_t at = 0; at < field.size(); ++at) {
    for (const StrayBytes& stray : NamedStrays)
      if (field.substr(at).starts_with(stray.bytes)) return message(stray);
    const auto code = static_cast<unsigned char>(field[at]);
    if (code < 0x20 || code == 0x7F) return message({field.substr(at, 1), "a control character"});
    if (code > 0x7F && !inName) return message({field.substr(at, 1), "not ASCII"});
  }
  return {};
}

// A quoted name from its opening quote on; the error, or an empty text when it is good.
std::string ReadQuotedName(LineCursor& line, std::string& name) {
  line.rest.remove_prefix(1);
  while (!line.rest.empty() && line.rest.front() != '"') {
    if (line.rest.front() != '\\') {
      name += line.rest.front();
      line.rest.remove_prefix(1);
      continue;
    }
    const std::string_view escape = line.rest.substr(0, line.rest.size() > 1 && line.rest[1] == 'x' ? 4 : 2);
    if (escape.size() == 2 && (escape[1] == '"' || escape[1] == '\\')) {
      name += escape[1];
    } else if (escape.size() == 4 && HexDigitValue(escape[2]) >= 0 && HexDigitValue(escape[3]) >= 0) {
      name += static_cast<char>(HexDigitValue(escape[2]) * 16 + HexDigitValue(escape[3]));
    } else {
      return "bad escape in name: " + FieldInMessage(escape) + R"( (write \", \\ or \xHH))";
    }
    line.rest.remove_prefix(escape.size());
  }
  if (line.rest.empty()) return "name without its closing quote";
  line.rest.remove_prefix(1);
  return {};
}

std::string ReadName(LineCursor& line, std::string& name) {
  if (line.rest.front() == '"') return ReadQuotedName(line, name);
  name = line.Field();
  if (std::string error = StrayByteError(name, "the name", true); !error.empty()) return error;
  // A bare name is one the dump itself would write bare.
  if (NameNotation(name) != name) return "name must be quoted: " + FieldInMessage(name, true);
  return {};
}

std::string UnexpectedText(std::string_view field) {
  std::string error = StrayByteError(field, "the text after the name", false);
  return error.empty() ? "unexpected text: " + FieldInMessage(field) : error;
}

// Reads an entry line: its position once table and opcode are read (else -1), the entry,
// and the error, or an empty text when the line is good.
std::string ReadEntryLine(std::string_view text, int& position, MnemonicEntry& entry) {
  position = -1;
  LineCursor line{text};
  line.SkipSeparators();
  const std::string_view tableField = line.Field();
  if (std::string error = StrayByteError(tableField, "the table number", false); !error.empty()) return error;
  const std::optional<TableKind> tableKind = TableNumber(tableField);
  if (!tableKind) return "unknown table: " + FieldInMessage(tableField);
  line.SkipSeparators();
  if (line.AtEnd()) return "missing opcode";
  const std::string_view opcodeField = line.Field();
  if (std::string error = StrayByteError(opcodeField, "the opcode", false); !error.empty()) return error;
  const std::optional<int> opcodePosition = PositionOfOpcode(*tableKind, opcodeField);
  if (!opcodePosition)
    return "unknown opcode in table " + std::to_string(tableKind->number) + ": " +
           FieldInMessage(opcodeField);
  position = *opcodePosition;

  line.SkipSeparators();
  if (line.AtEnd()) return "missing name";
  std::string name;
  if (std::string error = ReadName(line, name); !error.empty()) return error;
  if (name.size() > sizeof entry.name) return "name longer than 7 bytes: " + FieldInMessage(name, true);
  name.resize(sizeof entry.name, ' ');
  name.copy(entry.name, sizeof entry.name);
  if (!line.AtEnd() && !IsSeparator(line.rest.front())) return UnexpectedText(line.Field());

  line.SkipSeparators();
  entry.operands = 0;
  if (!line.AtEnd()) {
    const std::string_view kindsField = line.Field();
    if (std::string error = StrayByteError(kindsField, "the operand kinds", false); !error.empty()) return error;
    const std::optional<uint8_t> operands = OperandKindsOfText(kindsField);
    if (!operands) return "unknown operand kinds: " + FieldInMessage(kindsField);
    entry.operands = *operands;
    line.SkipSeparators();
  }
  if (!line.AtEnd()) return UnexpectedText(line.Field());
  return {};
}

bool IsBlankLine(std::string_view text) {
  LineCursor line{text};
  line.SkipSeparators();
  return line.AtEnd();
}

// A carriage return before the line feed (or the text's end) belongs to the line end, as
// a Windows checkout writes it.
std::string_view WithoutLineEnd(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Every error of the listing in line order; with complete, an entry it leaves out is one,
// reported last. Only a listing without errors changes image.
ListingCheck CheckLines(std::string_view text, TableImage& image, std::size_t kept, bool complete) {
  ListingCheck check;
  const auto report = [&check, kept](int line, std::string message) {
    if (check.count++ < kept) check.first.push_back({line, std::move(message)});
  };
  TableImage read = image;
  std::array<int, StoreEntryCount> lineOf = {};  // 0: not seen yet
  int lineNumber = 0;
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view lineText = WithoutLineEnd(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (lineText.size() > MaxListingLine) {
      report(lineNumber, "line longer than " + std::to_string(MaxListingLine) + " bytes");
      continue;
    }
    if (IsBlankLine(lineText)) {
      // Else a listing with carriage returns for line ends would be one long comment.
      if (const std::size_t at = lineText.find('\r'); at != std::string_view::npos)
        report(lineNumber, StrayMessage(StrayReturn, "a comment, column " + std::to_string(at + 1)));
      continue;
    }
    int position = -1;
    MnemonicEntry entry;
    std::string error = ReadEntryLine(lineText, position, entry);
    // A line that names its entry claims it, even when the rest of it is wrong.
    if (position >= 0 && lineOf[position] != 0 && error.empty())
      error = "entry " + EntryName(position) + " is repeated (first on line " +
              std::to_string(lineOf[position]) + ")";
    if (position >= 0 && lineOf[position] == 0) lineOf[position] = lineNumber;
    if (error.empty()) {
      read.entries[position] = entry;
    } else {
      report(lineNumber, std::move(error));
    }
  }
  const int lastLine = std::max(lineNumber, 1);
  for (int position = 0; complete && position < StoreEntryCount; ++position)
    if (lineOf[position] == 0) report(lastLine, "entry " + EntryName(position) + " is missing");
  if (check.count == 0) image = read;
  return check;
}

}  // namespace

std::optional<uint8_t> OperandKindsOfText(std::string_view text) {
  const std::size_t comma = text.find(',');
  const std::optional<OperandKind> first = OperandKindOfWord(text.substr(0, comma));
  const std::optional<OperandKind> second =
      comma == std::string_view::npos ? NoOperand : OperandKindOfWord(text.substr(comma + 1));
  if (!first || !second) return std::nullopt;
  return OperandByteOf(*first, *second);
}

std::string ListingLine(const TableImage& image, int position) {
  return EntryAddress(position) + ' ' + EntryText(image.entries[position]) + '\n';
}

std::string DumpListing(const TableImage& image) {
  std::string text(FormatLine);
  for (const TableKind tableKind : TableKinds) {
    const TableLayout& layout = LayoutOf(tableKind);
    text += "# " + std::to_string(tableKind.number) + ' ' + layout.title + '\n';
    for (int index = 0; index < layout.entryCount; ++index) {
      const int position = layout.fileOffset / 8 + index;
      text += ListingLine(image, position);
    }
  }
  return text;
}

std::vector<ListingError> LoadListing(std::string_view text, TableImage& image) {
  return CheckListing(text, image, SIZE_MAX).first;
}

ListingCheck CheckListing(std::string_view text, TableImage& image, std::size_t kept) {
  return CheckLines(text, image, kept, true);
}

ListingCheck CheckPartialListing(std::string_view text, TableImage& image, std::size_t kept) {
  return CheckLines(text, image, kept, false);
}

bool BeginsAsListing(std::string_view bytes) {
  if (bytes.starts_with(ByteOrderMark)) bytes.remove_prefix(ByteOrderMark.size());
  return bytes.starts_with(FormatLine.substr(0, FormatLine.size() - 1));
}
