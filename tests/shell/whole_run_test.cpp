// Whole runs: a change in a table, leaving the menu, and the answer to the save question.
#include <string>

#include "platform/emulated_pc/key_codes.h"
#include "shell/program.h"
#include "table/table_store.h"
#include "tests/support/test_backend.h"
#include "shell_fixture.h"

namespace {

struct RunCase {
  const char* name;
  const char* choice;  // the line that opens a table
  int changedOffset;   // where the cleared first entry of that table lies in the file
  const char* clearedName;
  const char* leave;  // the line that leaves the menu
  char answer;
  bool saves;
};

class WholeRunTest : public ShellTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(WholeRunTest, ClearThenLeave) {
  const RunCase& run = GetParam();
  WriteTable(PatternImage(1));
  ScriptText(run.choice);
  ScriptText("c");
  ScriptKey(KeyEsc);
  ScriptText(run.leave);
  ScriptText(std::string(1, run.answer));
  EXPECT_EQ(RunUntilExit(RunProgram), 0);
  EXPECT_EQ(ScriptRemaining(), 0);
  EXPECT_EQ(ScreenRowText(25).substr(0, 21), "Update changes? (Y/N)");

  std::string expected = PatternImage(1);
  if (run.saves) expected.replace(run.changedOffset, 8, std::string(run.clearedName, 7) + '\0');
  EXPECT_EQ(ReadWholeFile(TablePath()), expected);
  EXPECT_EQ(DirectoryEntries(), std::set<std::string>{"mnemo.tbl"});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WholeRunTest,
    ::testing::Values(RunCase{"YcodeSaved", "1\r", 0x0000, "***_00 ", "0\r", 'Y', true},
                      RunCase{"LongYcodeSaved", "+2\r", 0x0800, "LYC_00 ", "0\r", 'y', true},
                      RunCase{"StdSaved", "3\r", 0x0C00, "Std_00 ", "0\r", 'Y', true},
                      RunCase{"RealSaved", "$4\r", 0x0E00, "FP__80 ", "0\r", 'Y', true},
                      RunCase{"LeftByAWordStillSaves", "1\r", 0x0000, "***_00 ", "quit\r", 'Y', true},
                      RunCase{"NotSaved", "1\r", 0x0000, "***_00 ", "0\r", 'n', false}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace
