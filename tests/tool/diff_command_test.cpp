// diff OLD NEW: a line per entry that differs, and diff(1)'s exit codes.
#include "tool_fixture.h"

namespace {

// Runs diff on pairs of tables and checks the exit code, standard output and error text. Old and
// New feed the parameterised test, which writes both as files and lets standard input stand in for
// one of them. The plain tests take equal tables and unusable files, so exit codes 0, 1 and 2 are
// each reached.
const std::string Old = WithEntry(DefaultImage(), 3, 0x00, "ABS", 0x30);
const std::string New =
    WithEntry(WithEntry(WithEntry(Old, 1, 0x05, "JMP", 0x78), 3, 0x00, "ABS", 0x00), 4, 0xFF, "\x1B[2J", 0x10);

// An operand byte holds two kinds, the first in its high half: 0x78 shows as rel+,rel-, and 0x30
// as word alone because its second kind is 0.
constexpr const char* Differences =
    "1 05  ***_05             ->  JMP     rel+,rel-\n"
    "3 00  ABS     word       ->  ABS\n"
    "4 FF  FP__FF             ->  \"\\x1B[2J\" byte\n";

class DiffTest : public ToolTest, public ::testing::WithParamInterface<std::vector<std::string>> {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    WriteFile("old.tbl", Old);
    WriteFile("new.tbl", New);
  }
};

// Either side may come on standard input.
TEST_P(DiffTest, OneLinePerChangedEntryInFileOrder) {
  std::vector<std::string> arguments = {"diff"};
  arguments.insert(arguments.end(), GetParam().begin(), GetParam().end());
  // Old is sent only when the first source is "-", the old side; with two file names New is sent
  // though no argument asks for it.
  const RunResult result = Tool(arguments, GetParam()[0] == "-" ? Old : New);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, Differences);
}

INSTANTIATE_TEST_SUITE_P(Sources, DiffTest,
                         ::testing::Values(std::vector<std::string>{"old.tbl", "new.tbl"},
                                           std::vector<std::string>{"-", "new.tbl"},
                                           std::vector<std::string>{"old.tbl", "-"}));

TEST_F(ToolTest, DiffOfTheSameTablesSaysNothing) {
  WriteFile("a.tbl", PatternImage(1));
  WriteFile("b.tbl", PatternImage(1));
  const RunResult result = Tool({"diff", "-", "a.tbl"}, PatternImage(1));
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Tool({"diff", "a.tbl", "b.tbl"}).code, 0);
}

// Code 1 already means that the tables differ, so trouble needs a code of its own.
TEST_F(ToolTest, DiffInTroubleExitsWithTwo) {
  WriteFile("a.tbl", DefaultImage());
  WriteFile("short.tbl", "abc");
  const RunResult missing = Tool({"diff", "a.tbl", "none.tbl"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mnemo-table: cannot read none.tbl: No such file or directory\n");
  const RunResult shortFile = Tool({"diff", "short.tbl", "a.tbl"});
  EXPECT_EQ(shortFile.code, 2);
  EXPECT_EQ(shortFile.err, "mnemo-table: short.tbl: not a table (3 bytes; a table has 4608)\n");
}

}  // namespace
