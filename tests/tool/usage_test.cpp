// --help (-h), --version and the usage errors: a line saying what is wrong, then where to
// look; and a directory named for a file is told as one.
#include <sys/stat.h>

#include "tool_fixture.h"

namespace {

// The reference the help test compares with: standard output alone, from a run outside the scratch
// directory. The exit code and standard error are dropped here, so the test checks those on its
// own runs.
std::string HelpText() { return RunProgram({ToolPath(), "--help"}, {}).out; }

// Without a command, or before one, the usage of every command; after one, its own help.
TEST_F(ToolTest, HelpShowsEveryCommandOnStandardOutput) {
  // In the last two cases the help option comes before any command, so what follows is not
  // examined: merge with one operand is not missing arguments and frob is not an unknown command.
  // The other order, frob --help, is a usage error below. Each element names its type, since bare
  // braces would give the loop no list type to deduce.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"help"}, std::vector<std::string>{"-h"},
        std::vector<std::string>{"-h", "merge", "a.tbl"}, std::vector<std::string>{"--help", "frob"}}) {
    const RunResult result = Tool(arguments);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    // The newline and two blanks tie a synopsis to the start of its line, and the blank at its end
    // keeps a longer last word from matching. The last string may stand anywhere.
    for (const char* usage :
         {"\n  new FILE [--force] ", "\n  dump FILE ", "\n  load [--update] LISTING FILE ",
          "\n  get FILE ENTRY... ", "\n  set FILE ENTRY NAME [KINDS] ",
          "\n  find FILE [-i] PATTERN... ", "\n  diff OLD NEW ", "\n  merge BASE OURS THEIRS ",
          "\n  conflicts [--open] FILE ", "\n  help [COMMAND] ", "mnemo-table COMMAND --help"})
      EXPECT_NE(result.out.find(usage), std::string::npos) << usage;
    // rfind from position 0 can match only at the very start, so this is a prefix test: 0 when the
    // text begins so, npos otherwise.
    EXPECT_EQ(result.out.rfind("Usage: mnemo-table COMMAND", 0), 0u);
    EXPECT_EQ(result.out, HelpText());
  }
}

// After "--" it is an operand like any other.
TEST_F(ToolTest, HelpAfterTheEndOfOptionsIsAFileName) {
  // The scratch directory starts empty, so the file -h is missing there. Exit 1, not 2, shows that
  // the arguments were accepted and the reading failed.
  const RunResult result = Tool({"dump", "--", "-h"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mnemo-table: cannot read -h: No such file or directory\n");
}

TEST_F(ToolTest, VersionIsOneLine) {
  const RunResult result = Tool({"--version"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "mnemo-table 1.0\n");
  EXPECT_EQ(result.err, "");
}

// The message is the middle of the first line: the test puts "mnemo-table: " before it and the
// pointer to --help after it.
struct UsageCase {
  std::vector<std::string> arguments;
  const char* message;
};

// GoogleTest finds this by the namespace of its argument, so it has to stay beside the struct; a
// failing case is then shown by its message.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.message; }

class UsageErrorTest : public ToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageErrorTest, OneLineAndWhereToLookOnStandardErrorAndNothingDone) {
  // A real table is there, so a case naming a.tbl can fail only for its arguments, and a command
  // that wrote before checking them would change it.
  WriteFile("a.tbl", DefaultImage());
  const RunResult result = Tool(GetParam().arguments);
  EXPECT_EQ(result.code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mnemo-table: " + std::string(GetParam().message) + "\nTry 'mnemo-table --help'.\n");
  // Shows that b.tbl was not made by new -f b.tbl, nor a file called - by new -.
  EXPECT_EQ(Names(), std::set<std::string>{"a.tbl"});
  EXPECT_EQ(ReadFile("a.tbl"), DefaultImage());
}

// merge a.tbl - a.tbl has - in the place of OURS, which is written; merge - a.tbl - names OURS but
// would read standard input twice. load - - is told of the written file. In the C++ strings a hex
// escape runs on over every hex digit, so \x1b ends here only because o is none; a letter from a
// to f after it would need a split string.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrorTest,
    ::testing::Values(UsageCase{{}, "missing command"},
                      UsageCase{{"frob", "a.tbl"}, "unknown command: frob"},
                      UsageCase{{"--frob"}, "unknown option: --frob"},
                      UsageCase{{"-"}, "unknown command: -"},
                      UsageCase{{"dump"}, "dump: missing argument"},
                      UsageCase{{"dump", "a.tbl", "b.tbl"}, "dump: too many arguments"},
                      UsageCase{{"dump", "--force", "a.tbl"}, "dump: unknown option: --force"},
                      UsageCase{{"new", "--force"}, "new: missing argument"},
                      UsageCase{{"new", "-f", "b.tbl"}, "new: unknown option: -f"},
                      UsageCase{{"new", "-"}, "new: the file written needs a name, not -"},
                      UsageCase{{"load", "-", "-"}, "load: the file written needs a name, not -"},
                      UsageCase{{"load", "a.tbl"}, "load: missing argument"},
                      UsageCase{{"diff", "-", "-"}, "diff: standard input (-) can be read only once"},
                      UsageCase{{"merge", "a.tbl", "-", "a.tbl"}, "merge: the file written needs a name, not -"},
                      UsageCase{{"merge", "-", "a.tbl", "-"}, "merge: standard input (-) can be read only once"},
                      UsageCase{{"merge", "a.tbl", "a.tbl"}, "merge: missing argument"},
                      UsageCase{{"-x"}, "unknown option: -x"},
                      UsageCase{{"edit", "a.tbl", "b.tbl"}, "edit: too many arguments"},
                      UsageCase{{"edit", "--help=x", "a.tbl"}, "edit: unknown option: --help=x"},
                      UsageCase{{"help", "frob"}, "help: unknown command: frob"},
                      UsageCase{{"frob", "--help"}, "unknown command: frob"},
                      UsageCase{{"frob", "-h", "dump"}, "unknown command: frob"},
                      UsageCase{{"help", "dump", "new"}, "help: too many arguments"},
                      UsageCase{{"help", "--options"}, "help: --options needs a value"},
                      UsageCase{{"help", "--options", "frob"}, "help: unknown command: frob"},
                      UsageCase{{"help", "fr\x1bob"}, "help: unknown command: fr\\x1Bob"},
                      UsageCase{{"fr\x1bob", "--help"}, "unknown command: fr\\x1Bob"},
                      UsageCase{{"help", "--commands", "dump"}, "help: give one of COMMAND, --commands and --options COMMAND"},
                      UsageCase{{"help", "--commands", "--options=new"},
                                "help: give one of COMMAND, --commands and --options COMMAND"},
                      UsageCase{{"check"}, "check: missing argument"},
                      UsageCase{{"check", "--staged", "a.tbl"}, "check: --staged checks what git has staged, not FILE"},
                      // What came from the command line is escaped like any other name.
                      UsageCase{{"--\x1b]2;x\x07"}, "unknown option: --\\x1B]2;x\\x07"}));

// The message repeats the name as it was typed, slash included.
struct DirectoryCase {
  std::vector<std::string> arguments;  // "d" is a directory, "a.tbl" a table
  const char* message;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.message; }

// Apart from UsageErrorTest because these arguments are well formed: the system's error is told,
// without the line that points to --help.
class DirectoryArgumentTest : public ToolTest, public ::testing::WithParamInterface<DirectoryCase> {};

// Named with or without a slash after it, read or written, a directory is not a missing file.
TEST_P(DirectoryArgumentTest, ToldAsADirectoryAndNothingDone) {
  WriteFile("a.tbl", DefaultImage());
  WriteFile("l.txt", ListingOf(DefaultImage()));
  // Has to succeed, or the cases that name d would meet a missing file instead.
  ASSERT_EQ(mkdir(PathOf("d").c_str(), 0755), 0);
  const RunResult result = Tool(GetParam().arguments);
  // Only not zero, because the commands differ: trouble with a file is 1 for dump, new and load
  // but 2 for diff and merge.
  EXPECT_NE(result.code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mnemo-table: " + std::string(GetParam().message) + "\n");
  // The parentheses keep the commas between the braces from splitting the macro's arguments.
  EXPECT_EQ(Names(), (std::set<std::string>{"a.tbl", "d", "l.txt"}));
  EXPECT_EQ(ReadFile("a.tbl"), DefaultImage());
}

// A slash after a regular file gives Not a directory, and after a missing name No such file. The
// verb follows the command: new creates, new --force and load write, edit edits.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DirectoryArgumentTest,
    ::testing::Values(DirectoryCase{{"dump", "d"}, "cannot read d: Is a directory"},
                      DirectoryCase{{"dump", "d/"}, "cannot read d/: Is a directory"},
                      DirectoryCase{{"dump", "a.tbl/"}, "cannot read a.tbl/: Not a directory"},
                      DirectoryCase{{"dump", "none/"}, "cannot read none/: No such file or directory"},
                      DirectoryCase{{"new", "d"}, "cannot create d: Is a directory"},
                      DirectoryCase{{"new", "d/"}, "cannot create d/: Is a directory"},
                      DirectoryCase{{"new", "--force", "d"}, "cannot write d: Is a directory"},
                      DirectoryCase{{"load", "l.txt", "d/"}, "cannot write d/: Is a directory"},
                      DirectoryCase{{"diff", "a.tbl", "d/"}, "cannot read d/: Is a directory"},
                      DirectoryCase{{"merge", "a.tbl", "a.tbl", "d"}, "cannot read d: Is a directory"},
                      DirectoryCase{{"edit", "d/"}, "cannot edit d/: Is a directory"}));

}  // namespace
