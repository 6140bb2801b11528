// The tool on inputs of any size, endless ones included: it ends, within 64 MiB of address
// space; a reader that has gone is no error; a full disk is one, not a signal; file names
// in messages never reach the terminal raw.
#include "tool_fixture.h"

namespace {

// 64 MiB of address space.
const std::string MemoryLimit = MemoryLimitLine(65536);

struct BoundCase {
  const char* name;
  const char* setUp;    // shell lines run before the limit is set
  const char* command;  // run under the limit, the tool as $TOOL
  int code;
  const char* lastError;  // the last line on standard error
};

void PrintTo(const BoundCase& value, std::ostream* out) { *out << value.name; }

class BoundTest : public ToolTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(BoundTest, EndsWithinTheMemoryLimit) {
  const BoundCase& bound = GetParam();
  const std::string line = std::string(bound.setUp) + "\n" + MemoryLimit + " && " + bound.command;
  // Whatever goes wrong, timeout ends it.
  const RunResult result = RunProgram({"timeout", "60", "sh", "-c", line},
                                      {.directory = directory, .variables = {"TOOL=" + ToolPath()}});
  EXPECT_EQ(result.code, bound.code) << result.err;
  const std::vector<std::string> lines = LinesOf(result.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), bound.lastError);
  EXPECT_EQ(Names().count("t.tbl"), 0u);
}

constexpr const char* InputTooLong =
    "mnemo-table: <stdin>: not a table (more than 4608 bytes; a table has 4608)";

INSTANTIATE_TEST_SUITE_P(
    Inputs, BoundTest,
    ::testing::Values(
        BoundCase{"LoadOf200MBOfBadLines", "yes 'bad line' | head -c 200000000 >big.txt", "$TOOL load big.txt t.tbl", 1,
                  "mnemo-table: big.txt: more than 8388608 bytes, too long for a listing; t.tbl not written"},
        // 932067 lines of "bad line", a cut "bad l" and the 576 entries missing.
        BoundCase{"LoadOfAListingJustUnderTheLimitCountsEveryError",
                  "yes 'bad line' | head -c 8388608 >bad.txt", "$TOOL load bad.txt t.tbl", 1,
                  "mnemo-table: bad.txt: 932644 errors (the first 50 shown); t.tbl not written"},
        BoundCase{"LoadOfZeroes", "", "$TOOL load /dev/zero t.tbl", 1,
                  "mnemo-table: /dev/zero: more than 8388608 bytes, too long for a listing; t.tbl not written"},
        BoundCase{"LoadOfEndlessLines", "", "yes | $TOOL load - t.tbl", 1,
                  "mnemo-table: <stdin>: more than 8388608 bytes, too long for a listing; t.tbl not written"},
        BoundCase{"DumpOfZeroes", "", "$TOOL dump - </dev/zero >/dev/null", 1, InputTooLong},
        BoundCase{"DiffOfEndlessLines", "$TOOL new a.tbl", "yes | $TOOL diff - a.tbl >/dev/null", 2, InputTooLong}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// dump into a pipe whose reader has gone (head has read its line): nothing said, exit 0.
TEST_F(ToolTest, AReaderThatHasGoneIsNoError) {
  WriteFile("a.tbl", DefaultImage());
  const RunResult result =
      RunProgram({ToolPath(), "dump", "a.tbl"}, {.directory = directory, .readerGone = true});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  const RunResult headed = RunProgram({"sh", "-c", "\"$TOOL\" dump a.tbl | head -1"},
                                      {.directory = directory, .variables = {"TOOL=" + ToolPath()}});
  EXPECT_EQ(headed.out, "# mnemo.tbl listing\n");
  EXPECT_EQ(headed.err, "");
}

// Past the file size limit a write fails with its message; SIGXFSZ does not end the tool.
TEST_F(ToolTest, AFileSizeLimitIsAnErrorNotASignal) {
  WriteFile("a.tbl", DefaultImage());
  const RunResult result = RunProgram({"sh", "-c", "ulimit -f 1 && exec \"$TOOL\" dump a.tbl >out.txt"},
                                      {.directory = directory, .variables = {"TOOL=" + ToolPath()}});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "mnemo-table: cannot write standard output: File too large\n");
}

struct NameCase {
  std::vector<std::string> arguments;
  const char* error;
};

class EscapedNameTest : public ToolTest, public ::testing::WithParamInterface<NameCase> {};

// A control byte or one of no valid character is shown as \xHH; valid UTF-8 as it is.
TEST_P(EscapedNameTest, ShownWithItsControlBytesEscaped) {
  WriteFile("bad.txt", "bad\n");
  const RunResult result = Tool(GetParam().arguments);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(LinesOf(result.err).back(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Names, EscapedNameTest,
    ::testing::Values(
        NameCase{{"dump", "\x1B]2;X\a"}, R"(mnemo-table: cannot read \x1B]2;X\x07: No such file or directory)"},
        NameCase{{"dump", "caf\xC3\xA9\xFF\xC2\x9B"}, "mnemo-table: cannot read caf\xC3\xA9\\xFF\\xC2\\x9B: No such file or directory"},
        NameCase{{"load", "bad.txt", "t\x1B[2J.tbl"}, R"(mnemo-table: bad.txt: 577 errors (the first 50 shown); t\x1B[2J.tbl not written)"},
        NameCase{{"edit", "new\n.tbl"}, R"(mnemo-table: cannot edit new\x0A.tbl: No such file or directory (mnemo-table new new\x0A.tbl makes one))"}));

// The tool's own words, not the editor's, where there is no terminal to edit on.
TEST_F(ToolTest, EditWithoutATerminalSaysSo) {
  WriteFile("a.tbl", DefaultImage());
  const RunResult result = Tool({"edit", "a.tbl"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "mnemo-table: cannot edit a.tbl: standard input and output must be a terminal\n");
  EXPECT_EQ(ReadFile("a.tbl"), DefaultImage());
}

}  // namespace
