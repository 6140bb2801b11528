// check [--quiet] [--free] FILE...: the tables' mistakes, one line each in file order,
// "mnemo.tbl: 1 05: duplicate name JMP (also 1 07)"; exit 1 with findings, 2 on trouble.
#include <string>
#include <string_view>

#include "table/listing_notation.h"
#include "table/table_io.h"
#include "tool/commands.h"
#include "tool/table_entries.h"
#include "tool/table_arguments.h"
#include "tool/table_findings.h"
#include "tool/tool_messages.h"

namespace {

struct CheckedFile {
  bool readable = true;
  int findings = 0;
  std::string text;  // the lines to print
};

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
  return std::to_string(tableKind) + ": " + std::to_string(count) + " free" + (ranges.empty() ? "" : ":" + ranges);
}

CheckedFile CheckFile(const std::string& path, bool listFree) {
  CheckedFile checked;
  const std::string prefix = ShownPath(path) + ": ";
  TableImage image;
  const TableFileResult read = ReadTableInput(path, image);
  // Checked as a table, a listing or any other file would give a finding for nearly every entry.
  if (IsWrongSize(read)) {
    checked.findings = 1;
    checked.text = NotATableText(path, read, image) + '\n';
    return checked;
  }
  if (!read.Ok()) {
    Complain(CannotText("read", path, read.systemError));
    checked.readable = false;
    return checked;
  }
  for (TableKind tableKind = 1; tableKind <= TableKindCount; ++tableKind) {
    for (const Finding& finding : FindingsOfTable(image, tableKind)) {
      ++checked.findings;
      checked.text += prefix + EntryAddress(finding.position) + ": " + finding.message + '\n';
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
    if (!PrintReport(text)) return ExitTrouble;
  }
  if (trouble) return ExitTrouble;
  return findings > 0 ? ExitDifferent : ExitSuccess;
}
