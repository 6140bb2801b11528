// get, set, find and load --update: one entry read or written by its name, entries found by
// their names, a partial listing applied; each held against what dump prints.
#include <sys/stat.h>
#include <unistd.h>

#include "tool_fixture.h"

namespace {

const std::string TryHelp = "Try 'mnemo-table --help'.\n";

// The entry lines of a listing, its comment lines left out.
std::vector<std::string> EntryLines(const std::string& listing) {
  std::vector<std::string> lines;
  for (const std::string& line : LinesOf(listing))
    if (!line.starts_with("#")) lines.push_back(line);
  return lines;
}

// The dump's lines with one line per entry replaced, as an edit of those entries gives them.
std::string WithLines(const std::string& image, const std::vector<std::string>& replaced) {
  std::string text;
  for (const std::string& line : LinesOf(ListingOf(image))) {
    std::string kept = line;
    for (const std::string& each : replaced)
      if (line.size() >= 4 && each.compare(0, 5, line, 0, 5) == 0) kept = each;
    text += kept + '\n';
  }
  return text;
}

const std::string Named = WithEntry(
    WithEntry(WithEntry(WithEntry(DefaultImage(), 1, 0x0A, "JMP", 0x78), 1, 0x0B, "jmpf", 0x10), 2,
              0x7F, "LD A", 0x31),
    4, 0xAF, "FJMP", 0x00);

struct FormCase {
  const char* entry;
  int table;  // of the entry it names; 0: the form is refused
  int opcode;
  const char* shown = "";  // how the refusal shows it
};

class EntryFormTest : public ToolTest, public ::testing::WithParamInterface<FormCase> {};

// Every command that takes an entry takes these forms, and refuses the rest with the usage
// error and its example.
TEST_P(EntryFormTest, GetAndSetTakeTheSameForms) {
  const FormCase& c = GetParam();
  WriteFile("t.tbl", Named);
  const RunResult got = Tool({"get", "t.tbl", c.entry});
  const RunResult set = Tool({"set", "t.tbl", c.entry, "SETX"});
  if (c.table == 0) {
    for (const auto& [command, result] : {std::pair{"get", got}, std::pair{"set", set}}) {
      EXPECT_EQ(result.code, 2) << command;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, std::string("mnemo-table: ") + command + ": not an entry: " + c.shown +
                                " (write table:opcode, as 1:05 or \"1 05\")\n" + TryHelp);
    }
    EXPECT_EQ(ReadFile("t.tbl"), Named);
    return;
  }
  const int index = EntryIndex(c.table, c.opcode);
  EXPECT_EQ(got.code, 0) << got.err;
  EXPECT_EQ(got.out, EntryLines(ListingOf(Named))[index] + '\n');
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(ReadFile("t.tbl"), WithEntry(Named, c.table, c.opcode, "SETX",
                                         static_cast<unsigned char>(Named[index * 8 + 7])));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EntryFormTest,
    ::testing::Values(FormCase{"1:0A", 1, 0x0A}, FormCase{"1 0A", 1, 0x0A},
                      FormCase{"1:0a", 1, 0x0A}, FormCase{"1 0a", 1, 0x0A},
                      FormCase{"4:af", 4, 0xAF}, FormCase{"2:7F", 2, 0x7F},
                      FormCase{"3 3f", 3, 0x3F}, FormCase{"1:A", 0, 0, "1:A"},
                      FormCase{"10A", 0, 0, "10A"}, FormCase{"1-0A", 0, 0, "1-0A"},
                      FormCase{"1  0A", 0, 0, "1  0A"}, FormCase{"4:7F", 0, 0, "4:7F"},
                      FormCase{"5:00", 0, 0, "5:00"}, FormCase{"3:40", 0, 0, "3:40"},
                      FormCase{"\x1B[2J", 0, 0, "\\x1B[2J"}));

// get prints the dump's own line for every entry, in the order asked.
TEST_F(ToolTest, GetGivesTheDumpsLineOfEachEntry) {
  WriteFile("t.tbl", PatternImage(3));
  const std::vector<std::string> dumped = EntryLines(ListingOf(PatternImage(3)));
  std::vector<std::string> arguments = {"get", "t.tbl"};
  for (std::size_t at = dumped.size(); at-- > 0;) arguments.push_back(dumped[at].substr(0, 4));
  const RunResult result = Tool(arguments);
  EXPECT_EQ(result.code, 0) << result.err;
  const std::vector<std::string> lines = LinesOf(result.out);
  ASSERT_EQ(lines.size(), dumped.size());
  for (std::size_t at = 0; at < lines.size(); ++at)
    EXPECT_EQ(lines[at], dumped[dumped.size() - 1 - at]);
  // From standard input too, an entry asked twice printed once.
  const RunResult piped = Tool({"get", "-", "2:7f", "2 7F"}, Named);
  EXPECT_EQ(piped.code, 0);
  EXPECT_EQ(piped.out, "2 7F \"LD A\"  word,byte\n");
}

class NamedTableTest : public ToolTest {
 protected:
  // The command run on t.tbl holding Named, with these arguments after the file.
  RunResult OnNamedTable(const std::string& command, const std::vector<std::string>& rest) {
    WriteFile("t.tbl", Named);
    std::vector<std::string> arguments = {command, "t.tbl"};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return Tool(arguments);
  }
};

struct SetCase {
  std::vector<std::string> arguments;  // after "set t.tbl"
  std::string line;                    // the entry's listing line after it
};

class SetTest : public NamedTableTest, public ::testing::WithParamInterface<SetCase> {};

// set changes the one entry: the dump after it is the dump before with that line changed.
TEST_P(SetTest, ChangesOneEntryAsTheListingSaysIt) {
  const RunResult result = OnNamedTable("set", GetParam().arguments);
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Tool({"dump", "t.tbl"}).out, WithLines(Named, {GetParam().line}));
  EXPECT_EQ(Names(), std::set<std::string>{"t.tbl"});
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SetTest,
    ::testing::Values(SetCase{{"1:0A", "JUMP"}, "1 0A JUMP    rel+,rel-"},     // kinds kept
                      SetCase{{"1:0A", "JUMP", "byte"}, "1 0A JUMP    byte"},  // kinds set
                      SetCase{{"1:0A", "JUMP", "none"}, "1 0A JUMP"},          // kinds cleared
                      SetCase{{"1 0b", "J", "REL-,Word"}, "1 0B J       rel-,word"},  // any case
                      SetCase{{"4:80", "SEVEN77", "9,spec"}, "4 80 SEVEN77 9,spec"},
                      SetCase{{"2:00", "LD (X)"}, "2 00 \"LD (X)\""},
                      SetCase{{"3:3F", ""}, "3 3F \"\""}));

// A name over 7 bytes, unknown kinds, an unknown entry, no table or no file: an error, and
// the file is as it was, the same file.
TEST_F(ToolTest, SetRefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"set", "t.tbl", "1:05", "EIGHT888"},
       2,
       "mnemo-table: set: name longer than 7 bytes: EIGHT888\n" + TryHelp},
      {{"set", "t.tbl", "1:05", "JMP", "bytes"},
       2,
       "mnemo-table: set: unknown operand kinds: bytes (write them as the listing does: byte, "
       "rel+,rel-, none)\n" +
           TryHelp},
      {{"set", "t.tbl", "1:05", "JMP", "byte,byte,byte"},
       2,
       "mnemo-table: set: unknown operand kinds: byte,byte,byte (write them as the listing does: "
       "byte, rel+,rel-, "
       "none)\n" +
           TryHelp},
      {{"set", "t.tbl", "1:05"}, 2, "mnemo-table: set: missing argument\n" + TryHelp},
      {{"set", "-", "1:05", "JMP"},
       2,
       "mnemo-table: set: the file written needs a name, not -\n" + TryHelp},
      {{"set", "short.tbl", "1:05", "JMP"},
       1,
       "mnemo-table: short.tbl: not a table (10 bytes; a table has 4608)\n"},
      {{"set", "none.tbl", "1:05", "JMP"},
       1,
       "mnemo-table: cannot read none.tbl: No such file or directory\n"},
  };
  WriteFile("t.tbl", Named);
  WriteFile("short.tbl", "0123456789");
  struct stat before;
  ASSERT_EQ(stat(PathOf("t.tbl").c_str(), &before), 0);
  for (const Case& c : cases) {
    const RunResult result = Tool(c.arguments);
    EXPECT_EQ(result.code, c.code) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("t.tbl"), Named);
    EXPECT_EQ(ReadFile("short.tbl"), "0123456789");
  }
  struct stat after;
  ASSERT_EQ(stat(PathOf("t.tbl").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Names(), (std::set<std::string>{"short.tbl", "t.tbl"}));
}

// set writes as load does: through a link to the file it ends at, the file's bits kept; an
// entry set to what it holds leaves the file alone.
TEST_F(ToolTest, SetWritesThroughTheLinkAndLeavesAnUnchangedFileAlone) {
  WriteFile("real.tbl", Named);
  ASSERT_EQ(chmod(PathOf("real.tbl").c_str(), 0640), 0);
  ASSERT_EQ(symlink("real.tbl", PathOf("t.tbl").c_str()), 0);
  EXPECT_EQ(Tool({"set", "t.tbl", "1:05", "JP", "byte"}).code, 0);
  struct stat status;
  ASSERT_EQ(lstat(PathOf("t.tbl").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat(PathOf("real.tbl").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("real.tbl"), WithEntry(Named, 1, 0x05, "JP", 0x10));

  struct stat before;
  ASSERT_EQ(stat(PathOf("real.tbl").c_str(), &before), 0);
  EXPECT_EQ(Tool({"set", "t.tbl", "1:05", "JP"}).code, 0);
  EXPECT_EQ(Tool({"set", "t.tbl", "1:05", "JP", "byte"}).code, 0);
  struct stat after;
  ASSERT_EQ(stat(PathOf("real.tbl").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

struct FindCase {
  std::vector<std::string> arguments;  // after "find t.tbl"
  std::vector<std::string> lines;
};

class FindTest : public NamedTableTest, public ::testing::WithParamInterface<FindCase> {};

// The lines are the dump's, in file order; exit 1 when none matches.
TEST_P(FindTest, PrintsTheDumpsLinesOfTheMatchingEntries) {
  const RunResult result = OnNamedTable("find", GetParam().arguments);
  std::string out;
  for (const std::string& line : GetParam().lines) out += line + '\n';
  EXPECT_EQ(result.code, out.empty() ? 1 : 0) << result.err;
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindTest,
    ::testing::Values(FindCase{{"JMP"}, {"1 0A JMP     rel+,rel-"}},
                      FindCase{{"*JMP"}, {"1 0A JMP     rel+,rel-", "4 AF FJMP"}},
                      FindCase{{"-i", "jmp*"}, {"1 0A JMP     rel+,rel-", "1 0B jmpf    byte"}},
                      FindCase{{"jmp*", "-i"}, {"1 0A JMP     rel+,rel-", "1 0B jmpf    byte"}},
                      FindCase{{"J*P"}, {"1 0A JMP     rel+,rel-"}},
                      // the name's padding is no part of it; its inner blank is
                      FindCase{{"LD A"}, {"2 7F \"LD A\"  word,byte"}}, FindCase{{"LD A *"}, {}},
                      FindCase{{"LD*", "FJ*"}, {"2 7F \"LD A\"  word,byte", "4 AF FJMP"}},
                      FindCase{{"**M*P*"}, {"1 0A JMP     rel+,rel-", "4 AF FJMP"}},
                      FindCase{{"jmp"}, {}}, FindCase{{"JM"}, {}},
                      FindCase{{"FP__F*"},
                               {"4 F0 FP__F0", "4 F1 FP__F1", "4 F2 FP__F2", "4 F3 FP__F3",
                                "4 F4 FP__F4", "4 F5 FP__F5", "4 F6 FP__F6", "4 F7 FP__F7",
                                "4 F8 FP__F8", "4 F9 FP__F9", "4 FA FP__FA", "4 FB FP__FB",
                                "4 FC FP__FC", "4 FD FP__FD", "4 FE FP__FE", "4 FF FP__FF"}}));

// '*' alone finds every entry: the dump's entry lines, all of them.
TEST_F(ToolTest, FindOfEveryNameIsTheDump) {
  WriteFile("t.tbl", PatternImage(5));
  const RunResult result = Tool({"find", "t.tbl", "*"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(LinesOf(result.out), EntryLines(ListingOf(PatternImage(5))));
  const RunResult missing = Tool({"find", "none.tbl", "*"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.err, "mnemo-table: cannot read none.tbl: No such file or directory\n");
}

// load --update: the lines given change their entries, every other entry is kept.
TEST_F(ToolTest, LoadUpdateAppliesAPartialListing) {
  WriteFile("t.tbl", Named);
  const std::string partial = "# two entries\n1 05 JP byte\n\n4 af \"F JMP\"  word\n";
  const RunResult result = Tool({"load", "--update", "-", "t.tbl"}, partial);
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Tool({"dump", "t.tbl"}).out,
            WithLines(Named, {"1 05 JP      byte", "4 AF \"F JMP\" word"}));
  // A whole listing is a partial one too: the table it gives.
  WriteFile("l.txt", ListingOf(PatternImage(2)));
  EXPECT_EQ(Tool({"load", "--update", "l.txt", "t.tbl"}).code, 0);
  EXPECT_EQ(ReadFile("t.tbl"), PatternImage(2));
}

// A partial listing with an error writes nothing; without a table to update, nothing is
// made.
TEST_F(ToolTest, LoadUpdateRefusalsWriteNothing) {
  struct Case {
    std::string listing;
    std::string table;  // t.tbl's name
    std::string err;
  };
  const Case cases[] = {
      {"1 05 JP\n1 05 JQ\n", "t.tbl",
       "<stdin>:2: entry 1:05 is repeated (first on line 1)\nmnemo-table: <stdin>: 1 error; t.tbl "
       "not written\n"},
      {"1 05 JP\n5 00 X\n", "t.tbl",
       "<stdin>:2: unknown table: 5\nmnemo-table: <stdin>: 1 error; t.tbl not written\n"},
      {"1 05 EIGHT888\n", "t.tbl",
       "<stdin>:1: name longer than 7 bytes: \"EIGHT888\"\nmnemo-table: <stdin>: 1 error; t.tbl "
       "not written\n"},
      {"1 05 JP\n", "none.tbl", "mnemo-table: cannot read none.tbl: No such file or directory\n"},
  };
  WriteFile("t.tbl", Named);
  for (const Case& c : cases) {
    const RunResult result = Tool({"load", "--update", "-", c.table}, c.listing);
    EXPECT_EQ(result.code, 1) << c.listing;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile("t.tbl"), Named);
    EXPECT_EQ(Names(), std::set<std::string>{"t.tbl"});
  }
}

}  // namespace
