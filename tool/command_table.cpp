#include <algorithm>

#include "tool/commands.h"

namespace {

constexpr std::string_view NewOptions[] = {"--force"};

constexpr Command Commands[] = {
    {"new", "FILE [--force]", "write the default table; --force replaces FILE", 1, 1, 0, NewOptions, RunNew},
    {"dump", "FILE", "print the table as a listing", 1, 1, -1, {}, RunDump},
    {"load", "LISTING FILE", "write FILE from LISTING when all of it is valid", 2, 2, 1, {}, RunLoad},
    {"diff", "OLD NEW", "print the entries that differ (exit 1 when some do)", 2, 2, -1, {}, RunDiff},
    {"merge", "BASE OURS THEIRS", "merge entry by entry into OURS (exit 1 on conflicts)", 3, 3, 1, {}, RunMerge},
    {"edit", "FILE", "run the editor on FILE (exit status: the editor's)", 1, 1, 0, {}, RunEdit},
};

}  // namespace

bool CommandLine::Has(std::string_view option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

std::span<const Command> ToolCommands() { return Commands; }
