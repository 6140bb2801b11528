// The tool that writes a fresh table beside the built program.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "table/table_store.h"
#include "shell_fixture.h"

namespace {

// The tool is built beside the test programs' parent directory.
std::string ToolPath() {
  const std::string self = ProcessExecutablePath();
  // The slash is kept, so "/b/tests/run" gives "/b/tests/../make_default_table". With no slash,
  // npos + 1 wraps to 0 and the path is relative to the working directory.
  return self.substr(0, self.find_last_of('/') + 1) + "../make_default_table";
}

// Returns the tool's exit status, 127 when it could not be started, or -1 when a signal ended it.
int RunTool(const std::string& output) {
  const pid_t child = fork();
  if (child == 0) {
    execl(ToolPath().c_str(), "make_default_table", output.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child without flushing stdio buffers or
    // running exit handlers copied from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DefaultTableTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A skip in SetUp keeps the test body from running, so a missing tool does not count as a
    // failure.
    if (access(ToolPath().c_str(), X_OK) != 0) GTEST_SKIP() << "make_default_table is not built at " << ToolPath();
  }
};

struct ExpectedEntry {
  int offset;
  const char* name;
};

TEST_F(DefaultTableTest, EveryEntryNamedAsTheClearCommandNamesIt) {
  ASSERT_EQ(RunTool(TablePath()), 0);
  const std::string image = ReadWholeFile(TablePath());
  ASSERT_EQ(image.size(), static_cast<std::size_t>(TableFileSize));
  // An offset is the table's start plus 8 bytes per entry: 0x0E28 is 0x28 past 0x0E00, so index 5,
  // which is named 85 because that table's numbers begin at 80.
  const ExpectedEntry samples[] = {
      {0x0000, "***_00 "}, {0x0008, "***_01 "}, {0x0050, "***_0A "}, {0x07F8, "***_FF "},
      {0x0800, "LYC_00 "}, {0x0BF8, "LYC_7F "}, {0x0C00, "Std_00 "}, {0x0DF8, "Std_3F "},
      {0x0E00, "FP__80 "}, {0x0E28, "FP__85 "}, {0x11F8, "FP__FF "}};
  for (const ExpectedEntry& sample : samples) {
    EXPECT_EQ(image.substr(sample.offset, 7), sample.name) << "offset " << sample.offset;
  }
  // Every entry: its kind's prefix, two hex digits, a blank, no operands.
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    const TableLayout& layout = LayoutOfKind(kind);
    for (int index = 0; index < layout.entryCount; ++index) {
      const std::string entry = image.substr(layout.fileOffset + index * 8, 8);
      char expected[16];
      std::snprintf(expected, sizeof expected, "%s%02X ", layout.clearPrefix, index + layout.numberOffset);
      // Seven characters of name and blank are followed by one zero byte, which fills the 8-byte
      // entry.
      ASSERT_EQ(entry, std::string(expected, 7) + '\0') << "kind " << kind << " index " << index;
    }
  }
}

TEST_F(DefaultTableTest, NeverReplacesAnExistingTable) {
  WriteTable(PatternImage(7));
  EXPECT_EQ(RunTool(TablePath()), 0);
  EXPECT_EQ(ReadWholeFile(TablePath()), PatternImage(7));
}

}  // namespace
