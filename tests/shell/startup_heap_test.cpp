// The key bindings take 24 heap blocks at start-up, before the table file is looked at: a heap
// that cannot supply them ends the run with exit code 203 and never reaches the file or the menu.
#include <string>

#include "platform/emulated_pc/heap.h"
#include "shell/program.h"
#include "tests/support/test_backend.h"
#include "shell_fixture.h"

namespace {

struct HeapCase {
  const char* name;
  int blocksGranted;
  int exitCode;
  const char* output;  // the start of what the run wrote
};

class StartupHeapTest : public ShellTest, public ::testing::WithParamInterface<HeapCase> {};

// The table file is missing, so a run that gets past the bindings says so.
TEST_P(StartupHeapTest, BindingsComeBeforeTheTableFile) {
  const HeapCase& heap = GetParam();
  RefuseHeapAfter(heap.blocksGranted);
  EXPECT_EQ(RunUntilExit(RunProgram), heap.exitCode);
  EXPECT_EQ(PlainOutput().rfind(heap.output, 0), 0u) << PlainOutput();
  EXPECT_EQ(PlainOutput().find("Enter Your selection:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Heaps, StartupHeapTest,
    ::testing::Values(HeapCase{"NoBlock", 0, HeapOverflowExitCode, "Runtime error 203"},
                      HeapCase{"OneShort", 23, HeapOverflowExitCode, "Runtime error 203"},
                      HeapCase{"JustEnough", 24, 1, "Can't open file "}),
    [](const ::testing::TestParamInfo<HeapCase>& info) { return std::string(info.param.name); });

}  // namespace
