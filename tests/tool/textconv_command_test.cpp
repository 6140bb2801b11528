// textconv FILE: a table's listing, and for anything else a comment saying what it is and
// its bytes in hex, with exit 0; only a file that cannot be read or output that cannot be
// written fails.
#include "tool_fixture.h"

namespace {

class TextconvTest : public ToolTest {};

TEST_F(TextconvTest, EveryContentIsShown) {
  const std::string table = DefaultImage();
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"empty", "", "# not a table: 0 bytes\n"},
      {"one byte", "\n", "# not a table: 1 byte\n00000000  0a" + std::string(45, ' ') + "  |.|\n"},
      {"short", "Version 2 of the table\x7F",
       "# not a table: 23 bytes\n"
       "00000000  56 65 72 73 69 6f 6e 20 32 20 6f 66 20 74 68 65  |Version 2 of the|\n"
       "00000010  20 74 61 62 6c 65 7f" +
           std::string(27, ' ') + "  | table.|\n"},
      {"a table", table, ListingOf(table)},
      {"longer than a table", table + "end",
       ListingOf(table) + "# after the table: 3 bytes\n00001200  65 6e 64" + std::string(39, ' ') + "  |end|\n"},
  };
  for (const Case& each : cases) {
    WriteFile("version", each.bytes);
    const RunResult result = Tool({"textconv", "version"});
    EXPECT_EQ(result.code, 0) << each.what;
    EXPECT_EQ(result.out, each.shown) << each.what;
    EXPECT_EQ(result.err, "") << each.what;
    const RunResult piped = Tool({"textconv", "-"}, each.bytes);
    EXPECT_EQ(piped.code, 0) << each.what;
    EXPECT_EQ(piped.out, each.shown) << each.what;
  }
}

// Past 64 KiB the bytes are counted, not listed.
TEST_F(TextconvTest, HugeFileIsListedInPart) {
  WriteFile("big", DefaultImage() + std::string(65536 + 100, 'x'));
  const RunResult result = Tool({"textconv", "big"});
  EXPECT_EQ(result.code, 0);
  const std::vector<std::string> lines = LinesOf(result.out);
  ASSERT_EQ(lines.size(), 581u + 1 + 4096 + 1);
  EXPECT_EQ(lines[581], "# after the table: 65636 bytes");
  EXPECT_EQ(lines[582].substr(0, 12), "00001200  78");
  EXPECT_EQ(lines[581 + 4096].substr(0, 9), "000111f0 ");
  EXPECT_EQ(lines.back(), "# ... 100 bytes more");
}

TEST_F(TextconvTest, OnlyReadingAndWritingFail) {
  const RunResult missing = Tool({"textconv", "gone.tbl"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mnemo-table: cannot read gone.tbl: No such file or directory\n");
  WriteFile("short", "abc");
  const RunResult full = RunProgram({ToolPath(), "textconv", PathOf("short")}, {.outputPath = "/dev/full"});
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.err, "mnemo-table: cannot write standard output: No space left on device\n");
  // dump keeps its errors.
  EXPECT_EQ(Tool({"dump", "short"}).code, 1);
}

}  // namespace
