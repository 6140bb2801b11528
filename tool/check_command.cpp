// check [--quiet] [--free] FILE... | --staged: the tables' mistakes, one line each in file
// order, "mnemo.tbl: 1:05: duplicate name JMP (also 1:07)"; with --staged, of the tables git
// has staged, each named by its path (the pre-commit hook's check); exit 1 with findings,
// 2 on trouble.
#include <string>
#include <string_view>

#include "table/entry_name.h"
#include "table/table_io.h"
#include "tool/commands.h"
#include "tool/git_index.h"
#include "tool/staged_tables.h"
#include "tool/table_entries.h"
#include "tool/table_arguments.h"
#include "tool/table_findings.h"
#include "tool/tool_messages.h"

namespace {

// The outcome of one file. readable and findings stay apart because they lead to different exit
// statuses: an unreadable file has no findings, yet must not pass for a table without mistakes.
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
  return std::to_string(tableKind.number) + ": " + std::to_string(count) + " free" + (ranges.empty() ? "" : ":" + ranges);
}

// What was read of one file, the table's findings or the one that it is no table.
CheckedFile CheckRead(const std::string& path, const TableFileResult& read, const TableImage& image, bool listFree) {
  CheckedFile checked;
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
  const std::string prefix = ShownPath(path) + ": ";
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

struct CheckRun {
  bool quiet;
  bool listFree;
  bool trouble = false;
  int findings = 0;
};

// Adds one file's findings and prints them; false when they cannot be printed.
bool Report(CheckRun& run, const std::string& path, const CheckedFile& checked) {
  run.trouble = run.trouble || !checked.readable;
  run.findings += checked.findings;
  return PrintReport(!run.quiet ? checked.text : checked.findings > 0 ? CountLine(path, checked.findings) : "");
}

}  // namespace

int RunCheck(const CommandLine& line) {
  const bool staged = line.Has("--staged");
  if (staged != line.operands.empty()) {
    ComplainOfUsage(staged ? "check: --staged checks what git has staged, not FILE" : "check: missing argument");
    return ExitUsage;
  }
  CheckRun run = {line.Has("--quiet"), line.Has("--free") && !line.Has("--quiet")};
  if (staged) {
    std::vector<StagedTable> tables;
    if (!FindStagedTables(tables)) return ExitTrouble;
    for (const StagedTable& table : tables) {
      TableImage image;
      const TableFileResult read = ReadGitTable(table.object, table.path, image);
      // git's own trouble is told already.
      const CheckedFile checked = read.failure == TableFileFailure::CannotRead
                                      ? CheckedFile{.readable = false, .findings = 0, .text = {}}
                                      : CheckRead(table.path, read, image, run.listFree);
      if (!Report(run, table.path, checked)) return ExitTrouble;
    }
  }
  for (const std::string& path : line.operands) {
    TableImage image;
    const TableFileResult read = ReadTableInput(path, image);
    if (!Report(run, path, CheckRead(path, read, image, run.listFree))) return ExitTrouble;
  }
  if (run.trouble) return ExitTrouble;
  return run.findings > 0 ? ExitDifferent : ExitSuccess;
}
