// export FILE --format json|csv|c [-o OUT]: the table for an interpreter's or assembler's
// build, on standard output or replacing OUT.
#include "tool/command_output.h"
#include "tool/commands.h"
#include "tool/export_formats.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

namespace {

struct ExportFormat {
  std::string_view name;
  std::string (*write)(const TableImage& image, std::string_view source);
};

// The names are matched exactly, case included, so "JSON" is unknown.
constexpr ExportFormat Formats[] = {{"json", JsonExport}, {"csv", CsvExport}, {"c", CHeaderExport}};

// The file's name as given: the C header's comment escapes it itself, and a name escaped for
// messages first would show its escapes escaped (\x5Cx0A for a line end).
std::string SourceName(const std::string& path) { return path == "-" ? ShownPath(path) : path; }

}  // namespace

std::string_view OperandKindLabel(OperandKind operandKind) { return operandKind == NoOperand ? "none" : OperandKindName(operandKind); }

int RunExport(const CommandLine& line) {
  const std::string* format = line.Value("--format");
  const ExportFormat* chosen = nullptr;
  for (const ExportFormat& candidate : Formats)
    if (format != nullptr && candidate.name == *format) chosen = &candidate;
  if (chosen == nullptr) {
    ComplainOfUsage(format == nullptr ? "export: --format json, csv or c is needed"
                                      : "export: unknown format: " + *format + " (json, csv or c)");
    return ExitUsage;
  }
  TableImage image;
  if (!ReadTableArgument(line.operands[0], image)) return ExitFailure;
  return DeliverOutput(line, chosen->write(image, SourceName(line.operands[0]))) ? ExitSuccess : ExitFailure;
}
