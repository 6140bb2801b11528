#pragma once
// How mnemo-table speaks: its name and version, its messages on standard error and what it
// prints on standard output.
#include <string>
#include <string_view>

constexpr std::string_view ToolName = "mnemo-table";
constexpr std::string_view ToolVersion = "1.0";

// The name a file argument goes by in messages: "<stdin>" for "-", control and invalid
// bytes escaped (\x1B).
std::string ShownPath(const std::string& path);
// ": " and the system's words for an error number; empty when the system gave none.
std::string ReasonText(int error);
// "cannot read old.tbl: No such file or directory".
std::string CannotText(std::string_view action, const std::string& path, int error);

// Each line of the text escaped as ShownPath escapes a name, its line end kept: whatever
// came from outside (a path from git, a name from a table) reaches no terminal raw.
std::string SafeLines(std::string_view text);

// The text on standard error, by SafeLines.
void WriteError(std::string_view text);
// "mnemo-table: ", the message and a line end on standard error, by SafeLines.
void Complain(std::string_view message);
// A usage error: what is wrong, in one line, and where to look; the whole usage would bury
// the line.
void ComplainOfUsage(std::string_view message);
// Writes on standard output; when that fails, says so and returns false. A reader that is
// gone (a pipe to head) is no failure: the rest is dropped without a word.
bool PrintOut(std::string_view text);
// A report of lines (conflicts, check, diff, git-setup) by PrintOut, through SafeLines.
bool PrintReport(std::string_view text);
