// check [--quiet] [--free] FILE...: the tables' mistakes, one line each in file order,
// "mnemo.tbl: 1:05: duplicate name JMP (also 1:07)"; exit 1 with findings, 2 on trouble.
#include <string>
#include <string_view>

#include "table/entry_name.h"
#include "table/table_io.h"
#include "tool/commands.h"
#include "tool/table_entries.h"
#include "tool/table_arguments.h"
#include "tool/table_findings.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::string_view ListingFirstLine = "# mnemo.tbl listing";

struct CheckedFile {
  bool readable = true;
  int findings = 0;
  std::string text;  // the lines to print
};

// A listing dump wrote, perhaps saved with a byte order mark: checked as a table it would
// give a finding for nearly every entry.
bool IsListing(std::string_view bytes) {
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) bytes.remove_prefix(ByteOrderMark.size());
  return bytes.substr(0, ListingFirstLine.size()) == ListingFirstLine;
}

std::string OpcodeText(int position) { return HexText(static_cast<uint32_t>(OpcodeOfPosition(position)), 1).String(); }

// "1: 3 free: 03-04 09"; a range of one opcode is the opcode alone.
std::string FreeLine(const TableImage& image, TableKind tableKind) {
  const int first = FirstPositionOf(tableKind);
  const int end = first + LayoutOf(tableKind).entryCount;
  std::string ranges;
  int count = 0;
  for (int position = first; position < end; ++position) {
    if (!IsFreeEntry(image, position)) continue;
    int last = position;
    while (last + 1 < end && IsFreeEntry(image, last + 1)) ++last;
    ranges += ' ' + OpcodeText(position) + (last > position ? '-' + OpcodeText(last) : "");
    count += last - position + 1;
    position = last;
  }
  return std::to_string(tableKind.number) + ": " + std::to_string(count) + " free" + (ranges.empty() ? "" : ":" + ranges);
}

CheckedFile CheckFile(const std::string& path, bool listFree) {
  CheckedFile checked;
  const std::string prefix = ShownPath(path) + ": ";
  TableImage image;
  const TableFileResult read = ReadTableInput(path, image);
  if (read.failure == TableFileFailure::TooShort) {
    checked.findings = 1;
    checked.text = prefix + "not a table: " + std::to_string(read.fileSize) + " bytes, a table has " +
                   std::to_string(TableFileSize) + '\n';
    return checked;
  }
  if (!read.Ok()) {
    Complain(CannotText("read", path, read.systemError));
    checked.readable = false;
    return checked;
  }
  if (read.fileSize > TableFileSize && IsListing(TableBytes(image))) {
    checked.findings = 1;
    checked.text = prefix + "not a table but a listing (mnemo-table load makes a table of it)\n";
    return checked;
  }
  if (read.fileSize > TableFileSize) {
    ++checked.findings;
    checked.text += prefix + "not a table: " + std::to_string(read.fileSize) + " bytes, a table has " +
                    std::to_string(TableFileSize) + " (its first " + std::to_string(TableFileSize) +
                    " are checked)\n";
  }
  for (const TableKind tableKind : TableKinds) {
    for (const Finding& finding : FindingsOfTable(image, tableKind)) {
      ++checked.findings;
      checked.text += prefix + EntryName(finding.position) + ": " + finding.message + '\n';
    }
    if (listFree) checked.text += prefix + FreeLine(image, tableKind) + '\n';
  }
  return checked;
}

std::string CountLine(const std::string& path, int findings) {
  return ShownPath(path) + ": " + std::to_string(findings) + (findings == 1 ? " finding\n" : " findings\n");
}

}  // namespace

int RunCheck(const CommandLine& line) {
  const bool quiet = line.Has("--quiet");
  bool trouble = false;
  int findings = 0;
  for (const std::string& path : line.operands) {
    const CheckedFile checked = CheckFile(path, line.Has("--free") && !quiet);
    trouble = trouble || !checked.readable;
    findings += checked.findings;
    const std::string text = !quiet ? checked.text : checked.findings > 0 ? CountLine(path, checked.findings) : "";
    if (!PrintOut(text)) return ExitTrouble;
  }
  if (trouble) return ExitTrouble;
  return findings > 0 ? ExitDifferent : ExitSuccess;
}
