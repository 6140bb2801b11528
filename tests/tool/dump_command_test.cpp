// dump FILE: the listing of a file or of standard input, and what a file that is no table
// gets instead.
#include <sys/stat.h>
#include <unistd.h>

#include "tool_fixture.h"

namespace {

// Runs dump on good tables, on input of the wrong size, on paths that cannot be read and on an
// output that cannot be written. Good input must give the listing that ListingOf builds, whether
// it comes from a file or from standard input. Refused input must give exit code 1, an empty
// standard output and one exact message. The failure cases are rows of a table, and each row says
// what to create before the run.
const std::string Edited = WithEntry(WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78), 4, 0x80, "LD A", 0x10);

TEST_F(ToolTest, DumpPrintsTheListingOfAFileOrOfStandardInput) {
  WriteFile("t.tbl", Edited);
  for (const std::string source : {"t.tbl", "-"}) {
    const RunResult result = Tool({"dump", source}, source == "-" ? Edited : "");
    EXPECT_EQ(result.code, 0) << source;
    EXPECT_EQ(result.err, "") << source;
    EXPECT_EQ(result.out, ListingOf(Edited)) << source;
    // The line ends on both sides make this match a whole line, so extra text after the kinds
    // would fail it.
    EXPECT_NE(result.out.find("\n1 05 JMP     rel+,rel-\n"), std::string::npos) << source;
    EXPECT_NE(result.out.find("\n4 80 \"LD A\"  byte\n"), std::string::npos) << source;
  }
  EXPECT_EQ(ReadFile("t.tbl"), Edited);
}

TEST_F(ToolTest, DumpRefusesALongerFileWhoseFirstBytesWouldPassForATable) {
  // 5000 is 392 bytes more than a table, so a reader that stopped at 4608 bytes would miss the
  // excess.
  const std::string bytes = PatternImage(4, 5000);
  WriteFile("long.tbl", bytes);
  const RunResult fromFile = Tool({"dump", "long.tbl"});
  EXPECT_EQ(fromFile.code, 1);
  EXPECT_EQ(fromFile.out, "");
  EXPECT_EQ(fromFile.err, "mnemo-table: long.tbl: not a table (5000 bytes; a table has 4608)\n");
  const RunResult fromInput = Tool({"dump", "-"}, bytes);
  EXPECT_EQ(fromInput.code, 1);
  EXPECT_EQ(fromInput.out, "");
  EXPECT_EQ(fromInput.err, "mnemo-table: <stdin>: not a table (5000 bytes; a table has 4608)\n");
  EXPECT_EQ(ReadFile("long.tbl"), bytes);
}

// What is made at the source path before the run; None makes nothing, so the path stays missing.
enum class Shape { None, Bytes, Directory };

struct DumpFailure {
  const char* what;
  Shape shape;
  std::size_t size;   // of the file, or of standard input for "-"
  const char* source;
  const char* message;
};

// GoogleTest finds this by argument type and prints the row's short name in place of the struct's
// raw bytes.
void PrintTo(const DumpFailure& c, std::ostream* out) { *out << c.what; }

class DumpFailureTest : public ToolTest, public ::testing::WithParamInterface<DumpFailure> {};

TEST_P(DumpFailureTest, NamesTheFileAndTheReason) {
  const DumpFailure& c = GetParam();
  const bool fromInput = std::string(c.source) == "-";
  // For "-" no file is made; the same bytes go to standard input below.
  if (c.shape == Shape::Bytes && !fromInput) WriteFile(c.source, PatternImage(2, c.size));
  if (c.shape == Shape::Directory) {
    ASSERT_EQ(mkdir(PathOf(c.source).c_str(), 0755), 0);
  }
  const RunResult result = Tool({"dump", c.source}, fromInput ? PatternImage(2, c.size) : "");
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DumpFailureTest,
    ::testing::Values(
        DumpFailure{"missing", Shape::None, 0, "old.tbl", "mnemo-table: cannot read old.tbl: No such file or directory\n"},
        DumpFailure{"short", Shape::Bytes, 100, "short.tbl", "mnemo-table: short.tbl: not a table (100 bytes; a table has 4608)\n"},
        DumpFailure{"one byte short", Shape::Bytes, 4607, "t.tbl", "mnemo-table: t.tbl: not a table (4607 bytes; a table has 4608)\n"},
        DumpFailure{"empty", Shape::Bytes, 0, "t.tbl", "mnemo-table: t.tbl: not a table (0 bytes; a table has 4608)\n"},
        DumpFailure{"empty input", Shape::Bytes, 0, "-", "mnemo-table: <stdin>: not a table (0 bytes; a table has 4608)\n"},
        DumpFailure{"short input", Shape::Bytes, 4000, "-", "mnemo-table: <stdin>: not a table (4000 bytes; a table has 4608)\n"},
        DumpFailure{"directory", Shape::Directory, 0, "dir", "mnemo-table: cannot read dir: Is a directory\n"}));

TEST_F(ToolTest, DumpThatCannotBeWrittenSaysSo) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  WriteFile("t.tbl", DefaultImage());
  // Standard output is pointed at /dev/full, which opens normally but fails each write with "no
  // space", so the error appears only once the listing is written.
  const RunResult result = RunProgram({ToolPath(), "dump", "t.tbl"}, {.directory = directory, .outputPath = "/dev/full"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, "mnemo-table: cannot write standard output: No space left on device\n");
}

}  // namespace
