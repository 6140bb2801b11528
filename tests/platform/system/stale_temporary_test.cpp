// What a save killed outright left beside the table goes with the next save after a load,
// and only that: a temporary file of the table's own name pattern, a regular file of this
// user's, made before the load.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "file_layout.h"
#include "platform/system/pinned_file.h"
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/load_clock.h"
#include "tests/support/scratch_directory.h"

namespace {

struct StaleCase {
  const char* name;
  const char* entry;  // made beside t.tbl
  // Chooses the side of PinFile on which the entry is made, since the pin is the load here.
  bool beforeTheLoad;
  void (*make)(const std::string& path);
  // DescribeDirectory's text: a name with a proper temporary ending is shown as .t.tbl.*, while
  // others, such as .t.tbl.AbC12, are spelt out.
  const char* files;  // afterwards
};

void PrintTo(const StaleCase& shape, std::ostream* out) { *out << shape.name; }

// Returns void because ASSERT_TRUE needs that; a failure leaves this helper but not the test that
// called it.
void OldFile(const std::string& path) { ASSERT_TRUE(WriteWholeFile(path, OldBytes())); }
void OthersFile(const std::string& path) {
  OldFile(path);
  ASSERT_EQ(chown(path.c_str(), NobodyId, NobodyId), 0);
}
void Link(const std::string& path) { ASSERT_EQ(symlink("t.tbl", path.c_str()), 0); }

// The first row is the one removed; each other row changes one thing about it: the time, the
// owner, the kind of file or the name. AbC123 is six letters and digits, AbC12 is one short, and
// AbC-12 has six characters but one is a dash.
const StaleCase StaleCases[] = {
    {"LeftBeforeTheLoadIsRemoved", ".t.tbl.AbC123", true, OldFile, "t.tbl=new(new node)"},
    {"MadeAfterTheLoadIsLeft", ".t.tbl.AbC123", false, OldFile, ".t.tbl.*=old t.tbl=new(new node)"},
    {"AnotherUsersIsLeft", ".t.tbl.AbC123", true, OthersFile, ".t.tbl.*=old t.tbl=new(new node)"},
    {"ALinkIsLeft", ".t.tbl.AbC123", true, Link, ".t.tbl.*=link t.tbl=new(new node)"},
    {"FiveLettersAreNoTemporaryName", ".t.tbl.AbC12", true, OldFile, ".t.tbl.AbC12=old t.tbl=new(new node)"},
    {"OtherLettersAreNoTemporaryName", ".t.tbl.AbC-12", true, OldFile, ".t.tbl.AbC-12=old t.tbl=new(new node)"},
    {"AnotherTablesIsLeft", ".u.tbl.AbC123", true, OldFile, ".u.tbl.AbC123=old t.tbl=new(new node)"},
};

class StaleCaseTest : public testing::TestWithParam<StaleCase> {
 protected:
  void SetUp() override {
    directory = MakeScratchDirectory("stale");
    ASSERT_FALSE(directory.empty());
  }
  void TearDown() override { RemoveScratchDirectory(directory); }
  std::string directory;
};

TEST_P(StaleCaseTest, RemovesOnlyWhatAKilledSaveLeft) {
  const StaleCase& shape = GetParam();
  // The function pointer itself marks the row that needs chown to another user.
  if (shape.make == OthersFile && geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
  const std::string table = directory + "/t.tbl";
  const std::string entry = directory + "/" + shape.entry;
  ASSERT_TRUE(WriteWholeFile(table, OldBytes()));
  if (shape.beforeTheLoad) {
    shape.make(entry);
    // File times move in coarse steps, so without the wait an entry made just before the pin could
    // carry the same time as the load and not count as older.
    WaitUntilTheLoadClockPasses();
  }
  PinnedFile pin;
  ASSERT_TRUE(PinFile(table, pin, false).Ok());
  if (!shape.beforeTheLoad) shape.make(entry);
  const FileResult result = ReplacePinnedContents(pin, NewBytes());
  ReleasePin(pin);
  EXPECT_TRUE(result.Ok()) << FileErrorText(result.error);
  EXPECT_EQ(DescribeDirectory(directory, "t.tbl", 0), shape.files);
}

INSTANTIATE_TEST_SUITE_P(Leftovers, StaleCaseTest, testing::ValuesIn(StaleCases),
                         [](const testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

}  // namespace
