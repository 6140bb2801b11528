// The writing commands resolve their target once and write only a regular file or a new
// one: never through a dangling link, never leaving a temporary file or a part of a table.
#include <sys/stat.h>
#include <unistd.h>

#include "tool_fixture.h"

namespace {

// The tool under a file size limit too small for a table, with SIGXFSZ ignored, so that the
// write fails with an error.
std::vector<std::string> UnderFileSizeLimit(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"sh", "-c", "ulimit -f 2 && trap '' XFSZ && exec \"$0\" \"$@\"", ToolPath()});
  return arguments;
}

struct TargetCase {
  const char* name;
  void (*layout)(const std::string& directory);  // beside l.txt, a listing of PatternImage(2)
  std::vector<std::string> command;
  bool limited;  // under the file size limit
  int code;
  const char* err;
  std::set<std::string> names;  // afterwards
  const char* file;             // the name to look at afterwards
  std::string content;          // its bytes, or "<missing>"
};

void PrintTo(const TargetCase& shape, std::ostream* out) { *out << shape.name; }

void DanglingLink(const std::string& directory) { symlink("missing.tbl", (directory + "/t.tbl").c_str()); }
void DanglingChain(const std::string& directory) {
  symlink("hop", (directory + "/t.tbl").c_str());
  symlink("missing.tbl", (directory + "/hop").c_str());
}
void OldTable(const std::string&) {}
void Nothing(const std::string&) {}

constexpr const char* Dangling = "mnemo-table: cannot write t.tbl: Not writing through a dangling symbolic link\n";

const TargetCase TargetCases[] = {
    {"LoadRefusesADanglingLink", DanglingLink, {"load", "l.txt", "t.tbl"}, false, 1, Dangling,
     {"l.txt", "t.tbl"}, "missing.tbl", "<missing>"},
    {"NewForceRefusesADanglingLink", DanglingLink, {"new", "--force", "t.tbl"}, false, 1, Dangling,
     {"l.txt", "t.tbl"}, "missing.tbl", "<missing>"},
    {"NewForceRefusesADanglingChain", DanglingChain, {"new", "--force", "t.tbl"}, false, 1, Dangling,
     {"hop", "l.txt", "t.tbl"}, "missing.tbl", "<missing>"},
    {"NewUnderAFileSizeLimitLeavesNoFile", Nothing, {"new", "t.tbl"}, true, 1,
     "mnemo-table: cannot create t.tbl: File too large\n", {"l.txt"}, "t.tbl", "<missing>"},
    {"NewForceUnderAFileSizeLimitLeavesTheOldFile", OldTable, {"new", "--force", "t.tbl"}, true, 1,
     "mnemo-table: cannot write t.tbl: File too large\n", {"l.txt", "t.tbl"}, "t.tbl", PatternImage(1)},
    {"LoadUnderAFileSizeLimitLeavesTheOldFile", OldTable, {"load", "l.txt", "t.tbl"}, true, 1,
     "mnemo-table: cannot write t.tbl: File too large\n", {"l.txt", "t.tbl"}, "t.tbl", PatternImage(1)},
    {"LoadUnderAFileSizeLimitCreatesNothing", Nothing, {"load", "l.txt", "t.tbl"}, true, 1,
     "mnemo-table: cannot write t.tbl: File too large\n", {"l.txt"}, "t.tbl", "<missing>"},
};

class WriteTargetTest : public ToolTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(WriteTargetTest, WritesOnlyWhatItMay) {
  const TargetCase& shape = GetParam();
  WriteFile("l.txt", ListingOf(PatternImage(2)));
  if (shape.layout == OldTable) WriteFile("t.tbl", PatternImage(1));
  shape.layout(directory);
  std::vector<std::string> command = shape.command;
  if (shape.limited) command = UnderFileSizeLimit(command);
  const RunResult result = shape.limited ? RunProgram(command, {.directory = directory}) : Tool(command);
  EXPECT_EQ(result.code, shape.code);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, shape.err);
  EXPECT_EQ(Names(), shape.names);
  EXPECT_EQ(ReadFile(shape.file), shape.content);
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteTargetTest, ::testing::ValuesIn(TargetCases),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

}  // namespace
