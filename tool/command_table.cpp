/*
 * Describes every command of the tool in one constant table and answers lookups in it and in a
 * parsed command line. FindToolCommand picks a row by name; the row's Run function is handed a
 * CommandLine and asks it for options through Has and Value. An option stands in two arrays, the
 * list a command accepts and the help that explains it, and both spell it alike, a final =
 * included, so a new option belongs in both. Nothing here changes at run time, so rows may be
 * pointed to for as long as the program runs.
 */
#include <algorithm>
#include <limits>

#include "table/table_store.h"
#include "tool/commands.h"

namespace {

// No upper limit, for get, find and check. It is the largest int, so no count of operands held in
// an int exceeds it; adding 1 to it, as the rows of resolve and log do with StoreEntryCount, would
// overflow.
constexpr int AnyNumber = std::numeric_limits<int>::max();

// Options belong to their command and are spelled in full: new -f is an unknown option, and so is
// --force after dump, whose row has no list. The lists stand above Commands because its rows refer
// to them.
constexpr std::string_view NewOptions[] = {"--force"};
// With --update FILE is read as well as written, so load can then fail on either.
constexpr std::string_view LoadOptions[] = {"--update"};
// A PATTERN that begins with - has to come after --, which ends the options: find FILE -- -X looks
// for the name -X.
constexpr std::string_view FindOptions[] = {"-i"};
constexpr std::string_view GitSetupOptions[] = {"--global", "--pre-commit"};
constexpr std::string_view ConflictsOptions[] = {"--open"};
// Nothing in this list makes the three exclude one another. That exactly one is given is a rule of
// resolve itself, which ends with 2 otherwise.
constexpr std::string_view ResolveOptions[] = {"--ours", "--theirs", "--base"};
// RunCheck asks for these by the same spelling. It also keeps the rule the row cannot express:
// either --staged or at least one FILE, never both and never neither.
constexpr std::string_view CheckOptions[] = {"--quiet", "--free", "--staged"};
// The final = marks an option that takes a value and is no part of its name in a lookup:
// DeliverOutput asks for "-o". The value is not an operand, so export base.tbl --format csv counts
// one operand, as the row's limits of 1 and 1 require.
constexpr std::string_view ExportOptions[] = {"--format=", "-o="};
// OLD is the value of --diff, so map still has a single operand although it then reads two tables.
constexpr std::string_view MapOptions[] = {"--diff=", "-o="};
// In log -n 5 FILE 1:05 the 5 belongs to -n, and the operands are FILE and 1:05.
constexpr std::string_view LogOptions[] = {"-n="};
// A value may be the next argument or follow the =, so help --options new and help --options=new
// ask the same; help --options alone is refused for want of a value. --commands, --options and a
// COMMAND exclude one another.
constexpr std::string_view HelpOptions[] = {"--commands", "--options="};

// A help row holds the option as its list spells it, the name of its value, and the explanation.
constexpr OptionHelp NewHelp[] = {{"--force", "", "replace FILE when it exists"}};
constexpr OptionHelp LoadHelp[] = {{"--update", "", "the listing may give only some entries, each once: those change "
                                                    "in FILE, which must hold a table, and every other entry is kept"}};
constexpr OptionHelp FindHelp[] = {{"-i", "", "an ASCII letter matches in either case"}};
// The printed form, 2:10, is also the one resolve reads as an ENTRY, so this output can be handed
// to it. A change to one form has to be made to the other.
constexpr OptionHelp ConflictsHelp[] = {{"--open", "", "print only the open entries, one a line (2:10), and nothing else"}};
// The hook's check is check --staged, so what it refuses follows from the findings RunCheck
// reports.
constexpr OptionHelp GitSetupHelp[] = {
    {"--global", "", "set git up for all of the user's repositories: the user's attributes file and global "
                     "configuration; the repository is not touched"},
    {"--pre-commit", "", "also install a pre-commit hook that refuses staged tables with mistakes (an existing "
                         "hook is left alone, and the line to add to it printed)"},
};
// Ours as the side checked out holds in a rebase too: git checks out the new base there, so ours
// is that base and theirs the commit being replayed.
constexpr OptionHelp ResolveHelp[] = {
    {"--ours", "", "take ours, the side that was checked out"},
    {"--theirs", "", "take theirs, the side merged in"},
    {"--base", "", "take the common version both came from"},
};
// The texts follow RunCheck: it drops --free when --quiet is given, which is why --quiet promises
// no free opcodes.
constexpr OptionHelp CheckHelp[] = {
    {"--quiet", "", "print only a count of findings for each file that has some, and no free opcodes"},
    {"--free", "", "after each table, list its free opcodes as ranges"},
    {"--staged", "", "check the versions git has staged of every table (a file whose merge attribute is mnemo), "
                     "each named by its path from the top of the work tree, instead of FILE"},
};
// --format has a fourth text, its fixed values between bars; it has to name the same forms as the
// explanation and as RunExport takes. OUT can be any path, so -o has none.
constexpr OptionHelp ExportHelp[] = {
    {"--format=", "F", "the form written: json, csv or c (a C header)", "json|csv|c"},
    {"-o=", "OUT", "write into OUT, replaced as a table is, instead of standard output"},
};
constexpr OptionHelp MapHelp[] = {
    {"--diff=", "OLD", "outline every entry that differs from the table in OLD and show its old form"},
    {"-o=", "OUT.html", "write into OUT.html instead of standard output"},
};
constexpr OptionHelp LogHelp[] = {{"-n=", "N", "show the newest N commits' blocks"}};
// What --options prints is built on the spellings in these help tables: by the text below,
// --format= with its values reads --format=json|csv|c, and -o= ends at the =. A bar or = put there
// for looks would reach the shell completion.
constexpr OptionHelp HelpHelp[] = {
    {"--commands", "", "list the command names, one a line (for shell completion)"},
    {"--options=", "COMMAND", "list COMMAND's options, one a line: one that takes a value followed by =, and by "
                              "its values between bars where they are a fixed set (for shell completion)"},
};

// After name, synopsis and summary come the fewest and most operands and the index, from 0, of the
// operand that is written, -1 for none. For load 2, 2, 1 means exactly two, of which the second is
// written, so load - - is refused while load - FILE is not. merge's 3 to 5 leave room for %L and
// %P. check starts at 0 for the sake of --staged, and RunCheck reports a missing FILE. The exit
// statuses differ: 1 is a failure for dump but an answer for find, diff, merge, conflicts and
// check, which keep 2 for trouble.
constexpr Command Commands[] = {
    {"new", "FILE [--force]", "write the default table; --force replaces FILE", 1, 1, 0, NewOptions, RunNew,
     "Writes the default table to FILE: every entry as the editor's clear command leaves it, its table's prefix "
     "and opcode (***_00 to FP__FF) and no operand kinds. An existing FILE is left alone unless --force is given. "
     "A new FILE is made atomically, so that a failure leaves no file.",
     NewHelp, "0 success; 1 FILE exists and --force is not given, or FILE cannot be written; 2 a usage error."},
    {"dump", "FILE", "print the table as a listing", 1, 1, -1, {}, RunDump,
     "Prints the table in FILE as a listing on standard output: a comment line for each table and a line for each "
     "of the 576 entries: its table number, opcode, name and operand kinds (1 05 JMP rel+,rel-). "
     "load reads it back.",
     {}, "0 success; 1 FILE cannot be read or is not a table, or standard output cannot be written; 2 a usage error."},
    {"load", "[--update] LISTING FILE", "write FILE from LISTING when all is valid (--update: its entries)", 2,
     2, 1, LoadOptions, RunLoad,
     "Reads the listing in LISTING (- for standard input) and, only when all of it is valid, writes its table to "
     "FILE, made when it does not exist. Otherwise every error of the listing is reported, by line, and FILE is "
     "not touched.",
     LoadHelp, "0 success; 1 the listing has errors or cannot be read, or FILE cannot be read (with --update) or "
               "written; 2 a usage error."},
    {"get", "FILE ENTRY...", "print the listing lines of the entries (1:05)", 2, AnyNumber, -1, {}, RunGet,
     "Prints the listing line of each ENTRY, in the order named, as dump prints it. An ENTRY is its table number, "
     "a colon and its opcode in two hexadecimal digits of either case (1:05, 4:8f), or the same with a blank for "
     "the colon as one argument (\"1 05\").",
     {}, "0 success; 1 FILE cannot be read or is not a table; 2 an ENTRY is none, or a usage error."},
    {"set", "FILE ENTRY NAME [KINDS]", "set one entry's name, and its operand kinds when given", 3, 4, 0, {}, RunSet,
     "Sets the name of one entry, and its operand kinds when KINDS is given, written as the listing writes them "
     "(byte, rel+,rel-, none, 9,spec; any case); without KINDS the entry keeps its kinds. NAME is taken byte for "
     "byte and padded with blanks. FILE is written through its pin by the atomic save, as load writes.",
     {}, "0 success; 1 FILE cannot be read, is not a table or cannot be written; 2, with nothing written, ENTRY is "
         "none, NAME is longer than 7 bytes, KINDS are unknown, or a usage error."},
    {"find", "FILE [-i] PATTERN...", "print the entries whose name matches (*: any run)", 2, AnyNumber,
     -1, FindOptions, RunFind,
     "Prints, in file order, the listing line of each entry whose name, without its padding blanks, matches one of "
     "the patterns: * matches any run of bytes, none included, and every other byte matches itself.",
     FindHelp, "0 an entry matches; 1 none does; 2 FILE cannot be read or is not a table, or a usage error."},
    {"diff", "OLD NEW", "print the entries that differ (exit 1 when some do)", 2, 2, -1, {}, RunDiff,
     "Prints a line for each entry in which the two tables differ, in file order: the entry, its old form and its "
     "new form (1 05 ***_05 -> JMP rel+,rel-).",
     {}, "0 the tables are the same; 1 they differ; 2 a table cannot be read, standard output cannot be written, "
         "or a usage error."},
    {"merge", "BASE OURS THEIRS [%L] [%P]", "merge entries into OURS (exit 1 on conflicts)", 3, 5, 1, {}, RunMerge,
     "Merges the tables entry by entry, as git's merge driver: each entry is THEIRS's where only THEIRS changed it "
     "from BASE, and OURS's everywhere else. The result is written to OURS when it differs from it. An entry both "
     "sides changed differently is a conflict: OURS's entry is kept and a report on standard error lists the "
     "conflicts. %L, git's conflict marker size, is ignored; %P, the path merged, is named in the report.",
     {}, "0 merged without conflicts; 1 there are conflicts (all other entries are merged); 2 a table cannot be "
         "read or written, or a usage error."},
    {"edit", "FILE", "run the editor on FILE (exit status: the editor's)", 1, 1, 0, {}, RunEdit,
     "Runs the editor mnemo on FILE from a private directory that holds the editor and a link mnemo.tbl to FILE, "
     "removed when the editor ends. The editor saves through the link, so FILE is replaced and a link stays a "
     "link. Standard input and output must be a terminal.",
     {}, "the editor's, or death by the signal that ended it; 1 FILE cannot be read or is not a table, or the "
         "editor cannot be found or run; 2 a usage error."},
    {"textconv", "FILE", "the listing for git; hex for what is no table", 1, 1, -1, {}, RunTextconv,
     "Prints what git is to show of a version of a table, as diff.mnemo.textconv runs it: the listing of a table, "
     "followed by a hex listing of any bytes after it; of a file shorter than a table, a comment and a hex listing "
     "of its bytes.",
     {}, "0 whatever the file holds; 1 it cannot be read or standard output cannot be written; 2 a usage error."},
    {"git-setup", "[--global] [--pre-commit]", "set git up to show and merge tables", 0, 0, -1, GitSetupOptions,
     RunGitSetup,
     "Sets git up for tables, making only what is not so already and printing a line for each thing: the line "
     "mnemo.tbl diff=mnemo merge=mnemo in the work tree's .gitattributes, and in the repository's configuration "
     "diff.mnemo.textconv, diff.mnemo.cachetextconv, merge.mnemo.name and merge.mnemo.driver.",
     GitSetupHelp, "0 success; 1 not in a git work tree (without --global), git cannot be run or fails, or a file "
                   "cannot be read or written; 2 a usage error."},
    {"conflicts", "[--open] FILE", "FILE's conflicts in git, open or settled (--open: open ones)", 1, 1, -1,
     ConflictsOptions, RunConflicts,
     "Lists the conflicting entries of a table that git shows as unmerged, during a merge, a rebase, a cherry-pick "
     "or a revert, and where each stands: open while FILE holds ours as the merge left it and resolve has not "
     "settled it; ours, theirs or base when settled with that side's form; edited when FILE holds something else. "
     "The versions are read from git's index and merged as merge merges them; the report names ours and theirs "
     "and ends with the command that resolves the open entries, or with all settled: git add FILE.",
     ConflictsHelp, "0 no conflicting entry is open; 1 some are; 2 FILE is not unmerged in git, a version is "
                    "missing or is not a table, git cannot be run, or a usage error."},
    {"resolve", "FILE --SIDE [ENTRY...]", "--ours, --theirs or --base for FILE's conflicts", 1, 1 + StoreEntryCount,
     0, ResolveOptions, RunResolve,
     "Writes FILE as the merge of the three versions in git's index, with the named side's form for the "
     "conflicting entries: all of them, or those named (1:05, or \"1 05\"). A conflicting entry not named keeps "
     "what FILE holds for it, so that one resolve after another takes a side per entry. It records what it settled "
     "in git's directory, so that conflicts tells settled entries from open ones, and says which are still open, "
     "or all settled: git add FILE. git add is left to you.",
     ResolveHelp, "0 success; 2 no side or more than one is named, an ENTRY is no conflicting entry, the versions "
                  "cannot be read, FILE cannot be written, or a usage error."},
    {"check", "FILE... | --staged", "report each table's mistakes (--quiet: counts; --free: free opcodes)", 0, AnyNumber,
     -1, CheckOptions, RunCheck,
     "Looks for the mistakes a table can hold and prints a line for each finding, in file order: duplicate names, "
     "names that differ only in case, a second operand kind hidden behind none, unnamed kinds, bytes outside blank "
     "to ~, leading blanks, empty names, another opcode's default name, and default names with operand kinds. "
     "Every FILE is checked, even after one that cannot be read; with --staged, the versions git has staged of "
     "every table, as the pre-commit hook checks them.",
     CheckHelp, "0 nothing to report; 1 there are findings; 2 a file cannot be read, standard output cannot be "
                "written, or a usage error."},
    {"export", "FILE --format F", "the table as json, csv or c for a build (-o OUT: into OUT)", 1, 1, -1,
     ExportOptions, RunExport,
     "Writes the table in FILE in a form for another program's build, on standard output or into OUT. The same "
     "table always gives the same bytes. Names are given without their padding, in JSON and CSV as UTF-8 text "
     "of the PC's MIK glyphs, with their seven bytes where that text is not the bytes.",
     ExportHelp, "0 success; 1 FILE cannot be read or is not a table, or the output cannot be written; 2 no "
                 "--format or an unknown one, or a usage error."},
    {"map", "FILE [--diff OLD]", "an HTML page of the opcode matrices (-o OUT.html: into it)", 1, 1, -1, MapOptions,
     RunMap,
     "Writes a picture of the opcode space as one self-contained HTML page, on standard output or into OUT.html: "
     "each table a matrix of cells by the opcode's high and low digit, each cell its opcode, name and operand "
     "kinds, coloured by its operand signature, with a legend of the colours.",
     MapHelp, "0 success; 1 a table cannot be read or the page cannot be written; 2 a usage error."},
    {"log", "[-n N] FILE [ENTRY...]", "FILE's history in git: the entries each commit changed", 1,
     1 + StoreEntryCount, -1, LogOptions, RunLog,
     "Prints the history of a table in git, newest first: for each commit that changed FILE its hash, author, "
     "date and subject, then the entries it changed, each with its form before and after (1:05 ***_05 -> JMP "
     "rel+,rel-). With ENTRY named (1:05, or \"1 05\"), only the commits that changed one of them, and only "
     "those entries. Renames are followed; a merge shows what it changed against its first parent.",
     LogHelp, "0 success; 1 git cannot be run or fails (outside a repository), or no commit changed FILE; 2 an "
              "ENTRY is no entry, N is no count, or a usage error."},
    {"help", "[COMMAND]", "this usage, or COMMAND's help (as COMMAND --help)", 0, 1, -1, HelpOptions, RunHelp,
     "Prints COMMAND's synopsis, what it does, its options and its exit status; without COMMAND, the usage of "
     "every command.",
     HelpHelp, "0 success; 1 standard output cannot be written; 2 an unknown COMMAND, or a usage error."},
};

}  // namespace

// The whole option is compared, dashes included: Has("--staged") can match, Has("staged") cannot.
// Without options the answer is false.
bool CommandLine::Has(std::string_view option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

// The text given for an option, named without the = of its list. The pointer leads into this
// CommandLine, so it must not outlive it or a change of its values.
const std::string* CommandLine::Value(std::string_view option) const {
  // Searched from the end, so the last one given wins: after -o a -o b the result is b.
  for (auto value = values.rbegin(); value != values.rend(); ++value)
    if (value->first == option) return &value->second;
  // Not given at all, which a caller can tell from a value that is empty; DeliverOutput takes it
  // as standard output.
  return nullptr;
}

// A view of the table itself, in the order of its rows. The array has static storage, so the view
// does not expire.
std::span<const Command> ToolCommands() { return Commands; }

// The row of a command, or null for a name that is none, so a caller has to test the result before
// using it. Names match exactly and in their own case: neither DUMP nor a shortened dum finds
// dump.
const Command* FindToolCommand(std::string_view name) {
  // Taken by reference, since the address returned must be that of the row in the table; that of a
  // copy would dangle once the loop ends.
  for (const Command& command : Commands)
    if (command.name == name) return &command;
  return nullptr;
}
