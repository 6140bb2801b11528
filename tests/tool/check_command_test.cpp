// check FILE...: one crafted table per kind of mistake and a clean one, each with the lines
// it must give and the exit code.
#include "tool_fixture.h"

namespace {

struct CheckCase {
  const char* title;
  std::string image;
  std::string out;  // after "t.tbl: " on every line
  int code;
};

// WithEntry takes the table, the opcode (not the index, hence 0x80 in table 4), the name and the
// operand byte. That byte has the first kind in its high half and the second in its low half: 0x78
// is kinds 7 and 8, 0x03 is none, then word. The free counts further down already leave out these
// three entries.
const std::string Clean = WithEntry(WithEntry(WithEntry(DefaultImage(), 1, 0x00, "NOP", 0x00), 1, 0x05, "JMP", 0x78),
                                    4, 0x80, "LD A", 0x10);

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string("t.tbl: ") + line + '\n';
  return text;
}

// Clean must stay above this array, since globals of one file are initialised from top to bottom
// and the cases copy it. Duplicates are reported at the lowest opcode only: JMP at 05, 07 and 30
// gives one line, at 05. With JMP, jmp, Jmp, jmp at 05 to 08, the case-only line stands at 05 and
// the exact pair 06 and 08 gets its own line at 06. The name with zero bytes is built with its
// length, 7, because a plain C string would end after AB.
const CheckCase Cases[] = {
    {"clean", Clean, "", 0},
    {"duplicate names, told once with every other", WithEntry(WithEntry(Clean, 1, 0x07, "JMP", 0), 1, 0x30, "JMP", 0x10),
     Lines({"1:05: duplicate name JMP (also 1:07, 1:30)"}), 1},
    {"names only case apart, told once with the others spelt otherwise",
     WithEntry(WithEntry(WithEntry(Clean, 1, 0x06, "jmp", 0), 1, 0x07, "Jmp", 0), 1, 0x08, "jmp", 0),
     Lines({"1:05: name JMP differs only in case from jmp (1:06), Jmp (1:07), jmp (1:08)",
            "1:06: duplicate name jmp (also 1:08)"}),
     1},
    {"a name like a default one but for its case is no copy", WithEntry(Clean, 1, 0x40, "***_0a", 0), "", 0},
    {"the same name in two tables is no duplicate", WithEntry(Clean, 2, 0x05, "JMP", 0x78), "", 0},
    {"a second kind behind none", WithEntry(Clean, 1, 0x10, "LDX", 0x03),
     Lines({"1:10: operands none,word: the second kind is hidden behind a first kind of none"}), 1},
    {"unnamed kinds", WithEntry(WithEntry(Clean, 3, 0x01, "ODD", 0x9F), 3, 0x02, "ODDER", 0xBE),
     Lines({"3:01: unnamed operand kind 9 (9,spec)", "3:02: unnamed operand kinds 11 and 14 (11,14)"}), 1},
    {"bytes outside blank to ~, shown escaped", WithEntry(Clean, 4, 0xFF, "\x1B[2J\x7F\xE9", 0),
     Lines({"4:FF: name \"\\x1B[2J\\x7F\\xE9\" holds bytes outside blank to ~"}), 1},
    {"padding of zero bytes", WithEntry(Clean, 2, 0x00, std::string("AB\0\0\0\0\0", 7), 0),
     Lines({"2:00: name \"AB\\x00\\x00\\x00\\x00\\x00\" holds bytes outside blank to ~"}), 1},
    {"a leading blank, and an empty name", WithEntry(WithEntry(Clean, 1, 0x20, " JMP", 0), 1, 0x21, "", 0),
     Lines({"1:20: name \" JMP\" begins with a blank", "1:21: empty name"}), 1},
    {"the default name of another opcode", WithEntry(WithEntry(Clean, 1, 0x40, "***_05", 0), 1, 0x41, "LYC_7F", 0x10),
     Lines({"1:40: name ***_05 is the default name of 1:05 (a copied entry)",
            "1:41: name LYC_7F is the default name of 2:7F (a copied entry)"}),
     1},
    {"a default name with operands", WithEntry(Clean, 4, 0x90, "FP__90", 0x30),
     Lines({"4:90: default name FP__90 with operands word"}), 1},
    {"names that only look like default ones", WithEntry(WithEntry(Clean, 1, 0x50, "***_5", 0), 1, 0x51, "FP__7F", 0), "",
     0},
    {"several findings of one entry in a fixed order, entries in file order",
     WithEntry(WithEntry(Clean, 1, 0x60, " \x01", 0x0C), 1, 0x08, "\x01", 0x0C),
     Lines({"1:08: operands none,12: the second kind is hidden behind a first kind of none",
            "1:08: unnamed operand kind 12 (none,12)", "1:08: name \"\\x01\" holds bytes outside blank to ~",
            "1:60: operands none,12: the second kind is hidden behind a first kind of none",
            "1:60: unnamed operand kind 12 (none,12)", "1:60: name \" \\x01\" holds bytes outside blank to ~",
            "1:60: name \" \\x01\" begins with a blank"}),
     1},
    {"a file one byte short", Clean.substr(0, 4607), Lines({"not a table (4607 bytes; a table has 4608)"}), 1},
    {"an empty file", "", Lines({"not a table (0 bytes; a table has 4608)"}), 1},
};

class CheckCaseTest : public ToolTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckCaseTest, FindingLinesAndExitCode) {
  WriteFile("t.tbl", GetParam().image);
  const RunResult result = Tool({"check", "t.tbl"});
  EXPECT_EQ(result.out, GetParam().out);
  // Findings are the command's result, so they go to standard output and leave standard error
  // empty even when the exit code is 1.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.code, GetParam().code);
  // The same table on standard input, named <stdin>.
  const RunResult piped = Tool({"check", "-"}, GetParam().image);
  std::string expected = GetParam().out;
  // The search needs no step forward: once replaced, the text at this position no longer matches,
  // so find goes on to the next line. Five characters are replaced, not the seven searched for,
  // which keeps the colon and the blank.
  for (std::size_t at = 0; (at = expected.find("t.tbl: ", at)) != std::string::npos;) expected.replace(at, 5, "<stdin>");
  EXPECT_EQ(piped.out, expected);
  EXPECT_EQ(piped.code, GetParam().code);
}

// Test names may not hold the blanks and commas of the titles, so the index stands in. A case put
// in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Tables, CheckCaseTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ToolTest, CheckQuietGivesTheCountOfEachFileWithFindings) {
  WriteFile("clean.tbl", Clean);
  WriteFile("one.tbl", WithEntry(Clean, 1, 0x10, "", 0));
  // Three findings from two entries: the empty name at 10, and at 11 the byte 0x0C, which is both
  // a second kind hidden behind none and the unnamed kind 12.
  WriteFile("three.tbl", WithEntry(WithEntry(Clean, 1, 0x10, "", 0), 1, 0x11, "LDX", 0x0C));
  const RunResult result = Tool({"check", "--quiet", "clean.tbl", "one.tbl", "three.tbl"});
  EXPECT_EQ(result.out, "one.tbl: 1 finding\nthree.tbl: 3 findings\n");
  EXPECT_EQ(result.code, 1);
  // Clean has free opcodes, yet --quiet keeps the --free lines back; an option is also taken after
  // a file name.
  const RunResult clean = Tool({"check", "--quiet", "clean.tbl", "--free"});
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.code, 0);
}

TEST_F(ToolTest, CheckFreeListsTheFreeOpcodesOfEachTableAsRanges) {
  // Table 1 now uses 00, 05, 07 and FF, leaving 256 - 4 = 252 free: 4 in 01-04, 1 at 06 and 247 in
  // 08-FE.
  std::string image = WithEntry(WithEntry(Clean, 1, 0xFF, "LAST", 0), 1, 0x07, "HOLE", 0);
  for (int opcode = 0; opcode < 64; ++opcode) image = WithEntry(image, 3, opcode, "P" + std::to_string(opcode), 0);
  // An entry counts as free when it has its default name, so this gives back one opcode of the
  // table just filled.
  image = WithEntry(image, 3, 0x3E, "Std_3E", 0);
  // An empty name is a finding but not a free opcode, so it splits the range of table 2 at 10 and
  // brings the exit code to 1.
  WriteFile("t.tbl", WithEntry(image, 2, 0x10, "", 0));
  const RunResult result = Tool({"check", "--free", "t.tbl"});
  EXPECT_EQ(result.out,
            "t.tbl: 1: 252 free: 01-04 06 08-FE\n"
            "t.tbl: 2:10: empty name\n"
            "t.tbl: 2: 127 free: 00-0F 11-7F\n"
            "t.tbl: 3: 1 free: 3E\n"
            "t.tbl: 4: 127 free: 81-FF\n");
  EXPECT_EQ(result.code, 1);
}

TEST_F(ToolTest, CheckReadsEveryFileAndExitsWithTwoOnTrouble) {
  WriteFile("bad.tbl", WithEntry(Clean, 1, 0x10, "", 0));
  // The table with a finding stands between two unreadable arguments to show that neither stops
  // the run; the 2 for trouble outranks the 1 for findings.
  const RunResult result = Tool({"check", "missing.tbl", "bad.tbl", "."});
  EXPECT_EQ(result.out, "bad.tbl: 1:10: empty name\n");
  EXPECT_EQ(result.err,
            "mnemo-table: cannot read missing.tbl: No such file or directory\n"
            "mnemo-table: cannot read .: Is a directory\n");
  EXPECT_EQ(result.code, 2);
}

TEST_F(ToolTest, CheckUsageErrors) {
  // No file, an unknown option, and standard input named twice. The first element spells out its
  // type because the loop deduces the list's type from it; bare braces give none.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"check"}, {"check", "--loud", "t.tbl"}, {"check", "-", "-"}}) {
    const RunResult result = Tool(arguments);
    EXPECT_EQ(result.code, 2) << arguments.back();
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("\nTry 'mnemo-table --help'.\n"), std::string::npos) << result.err;
  }
}

TEST_F(ToolTest, CheckOfTheDefaultTableFindsNothing) {
  // Default names are no copies here, as each stands at its own opcode.
  WriteFile("t.tbl", DefaultImage());
  const RunResult result = Tool({"check", "t.tbl"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.code, 0);
}

}  // namespace
