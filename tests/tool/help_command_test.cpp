// help COMMAND and COMMAND --help: each command's synopsis, what it does, its options and
// its exit status from the command table; and the lists the shell completion reads.
#include <algorithm>

#include "tool_fixture.h"

namespace {

// The names come from the tool itself, so a command added to its list is covered by the tests
// below without a change here.
std::vector<std::string> CommandNames() { return LinesOf(RunProgram({ToolPath(), "help", "--commands"}, {}).out); }

// One option a line in the form the completion reads, where "=" marks an option that takes a
// value; OptionName cuts it off.
std::vector<std::string> OptionsOf(const std::string& command) {
  return LinesOf(RunProgram({ToolPath(), "help", "--options", command}, {}).out);
}

// "--format=json|csv|c" as the help shows it: "--format".
std::string OptionName(const std::string& listed) { return listed.substr(0, listed.find('=')); }

// Cross-checks two outputs of the tool: what help --options lists for a command must also be
// explained in the text of help for it.
TEST_F(ToolTest, EveryCommandHasItsHelpThreeWays) {
  const std::vector<std::string> names = CommandNames();
  // Two names that must be there, since an empty list would let the loop below pass without
  // checking anything.
  ASSERT_NE(std::find(names.begin(), names.end(), "dump"), names.end());
  ASSERT_NE(std::find(names.begin(), names.end(), "help"), names.end());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const RunResult help = Tool({"help", name});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    // The synopsis, what it does, its options each with a text, its exit status; every line
    // fits 80 columns.
    const std::vector<std::string> lines = LinesOf(help.out);
    // Fatal, because the checks that follow index the first three lines.
    ASSERT_GE(lines.size(), 3u);
    // Either the name ends the line or a blank follows it, so that "Usage: mnemo-table newer"
    // would not pass for the command new.
    EXPECT_TRUE(lines[0] == "Usage: mnemo-table " + name || lines[0].rfind("Usage: mnemo-table " + name + ' ', 0) == 0)
        << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_NE(lines[2], "");
    const auto options = std::find(lines.begin(), lines.end(), "Options:");
    ASSERT_NE(options, lines.end()) << help.out;
    for (const std::string& listed : OptionsOf(name)) {
      // The blank at the end closes the name: "--diff=" becomes "  --diff ", which a line for a
      // longer option starting with the same letters does not match.
      const std::string shown = "  " + OptionName(listed) + ' ';
      // The search starts at the "Options:" heading, so a mention in the synopsis does not count
      // as an explanation.
      const auto line = std::find_if(options, lines.end(), [&](const std::string& l) { return l.rfind(shown, 0) == 0; });
      ASSERT_NE(line, lines.end()) << shown << " in\n" << help.out;
      EXPECT_NE(line->find_first_not_of(' ', shown.size()), std::string::npos) << "no text: " << *line;
      EXPECT_NE(line->back(), ' ') << *line;
    }
    // Checked on its own because help --options leaves this option out: for dump it prints
    // nothing, yet dump's help must still have this line.
    EXPECT_NE(std::find_if(options, lines.end(), [](const std::string& l) { return l.rfind("  -h, --help  ", 0) == 0; }),
              lines.end());
    EXPECT_NE(help.out.find("\nExit status: "), std::string::npos) << help.out;
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
    // In the last form --help stands between two operands. The test creates neither file, so the
    // tool has to answer with the help before it complains about them.
    for (const std::vector<std::string>& asked : {std::vector<std::string>{name, "--help"}, std::vector<std::string>{name, "-h"},
                                                  std::vector<std::string>{name, "a.tbl", "--help", "b.tbl"}}) {
      const RunResult same = Tool(asked);
      EXPECT_EQ(same.code, 0);
      EXPECT_EQ(same.out, help.out);
      EXPECT_EQ(same.err, "");
    }
  }
}

struct HelpCase {
  const char* command;
  std::vector<std::string> shown;  // lines or pieces of lines the help holds
};

// GoogleTest finds this overload through the type's namespace and names the parameter by its
// command in messages, instead of dumping the bytes of the struct.
void PrintTo(const HelpCase& c, std::ostream* out) { *out << c.command; }

class CommandHelpTest : public ToolTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(CommandHelpTest, SaysWhatTheCommandDoesAndTakes) {
  const RunResult result = Tool({"help", GetParam().command});
  EXPECT_EQ(result.code, 0);
  for (const std::string& shown : GetParam().shown) EXPECT_NE(result.out.find(shown), std::string::npos) << shown << " in\n" << result.out;
}

// Pieces that begin with a line feed and two blanks are tied to the start of an option's line, so
// the synopsis cannot satisfy them. For diff, the help option directly after the heading shows
// that the command has no options of its own.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandHelpTest,
    ::testing::Values(HelpCase{"new", {"Usage: mnemo-table new FILE [--force]\n", "\n  --force ", "replace FILE when it exists"}},
                      HelpCase{"export",
                               {"Usage: mnemo-table export FILE --format F\n", "\n  --format F ", "json, csv or c",
                                "\n  -o OUT ", "--format or an unknown one"}},
                      HelpCase{"resolve", {"\n  --ours ", "\n  --theirs ", "\n  --base ", "(1:05, or"}},
                      HelpCase{"map", {"\n  --diff OLD ", "\n  -o OUT.html "}},
                      HelpCase{"diff", {"Options:\n  -h, --help  print this help\n", "1 they differ"}},
                      HelpCase{"help", {"\n  --commands ", "\n  --options COMMAND "}}));

struct ListCase {
  std::vector<std::string> arguments;
  const char* out;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.out; }

class CompletionListTest : public ToolTest, public ::testing::WithParamInterface<ListCase> {};

// Compares the whole output, so the order of the options and the line feed after the last one
// count as well.
TEST_P(CompletionListTest, OneALine) {
  const RunResult result = Tool(GetParam().arguments);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, GetParam().out);
}

// A bare name is a flag, "=" alone takes a free value, and "=json|csv|c" lists the values to
// offer. A command without options gives empty output and still succeeds. The command asked about
// may follow --options as its own argument or after "=".
INSTANTIATE_TEST_SUITE_P(
    Lists, CompletionListTest,
    ::testing::Values(ListCase{{"help", "--options", "new"}, "--force\n"},
                      ListCase{{"help", "--options", "dump"}, ""},
                      ListCase{{"help", "--options=resolve"}, "--ours\n--theirs\n--base\n"},
                      ListCase{{"help", "--options", "export"}, "--format=json|csv|c\n-o=\n"},
                      ListCase{{"help", "--options", "map"}, "--diff=\n-o=\n"},
                      ListCase{{"help", "--options", "help"}, "--commands\n--options=\n"}));

// The values the completion offers for --format are the ones export takes.
TEST_F(ToolTest, FormatValuesListedAreTheOnesExportTakes) {
  WriteFile("a.tbl", DefaultImage());
  std::string listed;
  // "--format=" is 9 characters long, so substr(9) leaves the values alone, "json|csv|c".
  for (const std::string& option : OptionsOf("export"))
    if (option.rfind("--format=", 0) == 0) listed = option.substr(9);
  // Without this an empty list would still make one pass through the loop, with an empty format,
  // and fail with a less telling message.
  ASSERT_FALSE(listed.empty());
  // For "json|csv|c", 10 characters, the pieces are 0 to 4, 5 to 8 and 9 to 10; the last end is
  // the size itself, so at becomes 11 and the loop stops.
  for (std::size_t at = 0; at <= listed.size();) {
    const std::size_t end = std::min(listed.find('|', at), listed.size());
    const std::string format = listed.substr(at, end - at);
    const RunResult result = Tool({"export", "a.tbl", "--format", format});
    EXPECT_EQ(result.code, 0) << format << ": " << result.err;
    EXPECT_FALSE(result.out.empty()) << format;
    at = end + 1;
  }
}

}  // namespace
