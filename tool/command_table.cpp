#include <algorithm>
#include <limits>

#include "tool/commands.h"

namespace {

constexpr int AnyNumber = std::numeric_limits<int>::max();

constexpr std::string_view NewOptions[] = {"--force"};
constexpr std::string_view CheckOptions[] = {"--quiet", "--free"};
constexpr std::string_view ExportOptions[] = {"--format=", "-o="};
constexpr std::string_view MapOptions[] = {"--diff=", "-o="};

constexpr Command Commands[] = {
    {"new", "FILE [--force]", "write the default table; --force replaces FILE", 1, 1, 0, NewOptions, RunNew},
    {"dump", "FILE", "print the table as a listing", 1, 1, -1, {}, RunDump},
    {"load", "LISTING FILE", "write FILE from LISTING when all of it is valid", 2, 2, 1, {}, RunLoad},
    {"diff", "OLD NEW", "print the entries that differ (exit 1 when some do)", 2, 2, -1, {}, RunDiff},
    {"merge", "BASE OURS THEIRS", "merge entry by entry into OURS (exit 1 on conflicts)", 3, 3, 1, {}, RunMerge},
    {"edit", "FILE", "run the editor on FILE (exit status: the editor's)", 1, 1, 0, {}, RunEdit},
    {"check", "FILE...", "report each table's mistakes (--quiet: counts; --free: free opcodes)", 1, AnyNumber, -1,
     CheckOptions, RunCheck},
    {"export", "FILE --format F", "the table as json, csv or c for a build (-o OUT: into OUT)", 1, 1, -1,
     ExportOptions, RunExport},
    {"map", "FILE [--diff OLD]", "an HTML page of the opcode matrices (-o OUT.html: into it)", 1, 1, -1, MapOptions,
     RunMap},
};

}  // namespace

bool CommandLine::Has(std::string_view option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

const std::string* CommandLine::Value(std::string_view option) const {
  for (auto value = values.rbegin(); value != values.rend(); ++value)
    if (value->first == option) return &value->second;
  return nullptr;
}

std::span<const Command> ToolCommands() { return Commands; }
