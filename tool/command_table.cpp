#include <algorithm>
#include <limits>

#include "table/table_store.h"
#include "tool/commands.h"

namespace {

constexpr int AnyNumber = std::numeric_limits<int>::max();

constexpr std::string_view NewOptions[] = {"--force"};
constexpr std::string_view LoadOptions[] = {"--update"};
constexpr std::string_view FindOptions[] = {"-i"};
constexpr std::string_view GitSetupOptions[] = {"--global", "--pre-commit"};
constexpr std::string_view ConflictsOptions[] = {"--open"};
constexpr std::string_view ResolveOptions[] = {"--ours", "--theirs", "--base"};
constexpr std::string_view CheckOptions[] = {"--quiet", "--free", "--staged"};
constexpr std::string_view ExportOptions[] = {"--format=", "-o="};
constexpr std::string_view MapOptions[] = {"--diff=", "-o="};
constexpr std::string_view LogOptions[] = {"-n="};

constexpr Command Commands[] = {
    {"new", "FILE [--force]", "write the default table; --force replaces FILE", 1, 1, 0, NewOptions, RunNew},
    {"dump", "FILE", "print the table as a listing", 1, 1, -1, {}, RunDump},
    {"load", "[--update] LISTING FILE", "write FILE from LISTING when all is valid (--update: its entries)", 2,
     2, 1, LoadOptions, RunLoad},
    {"get", "FILE ENTRY...", "print the listing lines of the entries (1:05)", 2, AnyNumber, -1, {}, RunGet},
    {"set", "FILE ENTRY NAME [KINDS]", "set one entry's name, and its operand kinds when given", 3, 4, 0, {}, RunSet},
    {"find", "FILE [-i] PATTERN...", "print the entries whose name matches (*: any run)", 2, AnyNumber,
     -1, FindOptions, RunFind},
    {"diff", "OLD NEW", "print the entries that differ (exit 1 when some do)", 2, 2, -1, {}, RunDiff},
    {"merge", "BASE OURS THEIRS [%L] [%P]", "merge entries into OURS (exit 1 on conflicts)", 3, 5, 1, {}, RunMerge},
    {"edit", "FILE", "run the editor on FILE (exit status: the editor's)", 1, 1, 0, {}, RunEdit},
    {"textconv", "FILE", "the listing for git; hex for what is no table", 1, 1, -1, {}, RunTextconv},
    {"git-setup", "[--global] [--pre-commit]", "set git up to show and merge tables", 0, 0, -1, GitSetupOptions,
     RunGitSetup},
    {"conflicts", "[--open] FILE", "FILE's conflicts in git, open or settled (--open: open ones)", 1, 1, -1,
     ConflictsOptions, RunConflicts},
    {"resolve", "FILE --SIDE [ENTRY...]", "--ours, --theirs or --base for FILE's conflicts", 1, 1 + StoreEntryCount, 0,
     ResolveOptions, RunResolve},
    {"check", "FILE... | --staged", "report each table's mistakes (--quiet: counts; --free: free opcodes)", 0, AnyNumber,
     -1, CheckOptions, RunCheck},
    {"export", "FILE --format F", "the table as json, csv or c for a build (-o OUT: into OUT)", 1, 1, -1,
     ExportOptions, RunExport},
    {"map", "FILE [--diff OLD]", "an HTML page of the opcode matrices (-o OUT.html: into it)", 1, 1, -1, MapOptions,
     RunMap},
    {"log", "[-n N] FILE [ENTRY...]", "FILE's history in git: the entries each commit changed", 1,
     1 + StoreEntryCount, -1, LogOptions, RunLog},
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
