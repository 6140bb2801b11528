// load LISTING FILE: the listing's table written to FILE by the atomic save, and nothing
// written at all when any of the listing is wrong.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tool_fixture.h"

namespace {

// A listing with a name too long on line 8 and entry 2 33 left out.
std::string FaultyListing() {
  // Both edits rely on exact lengths: "1 05 ***_05" is 11 characters, and "2 33 LYC_33" with its
  // line feed is 12, so the whole line goes. LONGNAME has 8 bytes, one over the limit. If either
  // text were not found, replace or erase would throw std::out_of_range instead of quietly handing
  // back a good listing.
  std::string text = ListingOf(DefaultImage());
  text.replace(text.find("1 05 ***_05"), 11, "1 05 LONGNAME");
  text.erase(text.find("2 33 LYC_33\n"), 12);
  return text;
}

// All of standard error for FaultyListing loaded into t.tbl. The tests compare it whole, so the
// order of the messages and the count in the closing line matter, and the listing must be called
// bad.txt.
constexpr const char* FaultyReport =
    "bad.txt:8: name longer than 7 bytes: \"LONGNAME\"\n"
    "bad.txt:580: entry 2:33 is missing\n"
    "mnemo-table: bad.txt: 2 errors; t.tbl not written\n";

TEST_F(ToolTest, LoadWritesEveryByteOfTheListedTable) {
  WriteFile("l.txt", ListingOf(PatternImage(1)));
  const RunResult result = Tool({"load", "l.txt", "t.tbl"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile("t.tbl"), PatternImage(1));
}

// The target exists beforehand with other contents, so this also covers replacing a table. The
// listing of the directory at the end shows that the save left no temporary file behind.
TEST_F(ToolTest, LoadReadsTheListingFromStandardInput) {
  WriteFile("t.tbl", DefaultImage());
  const RunResult result = Tool({"load", "-", "t.tbl"}, ListingOf(PatternImage(2)));
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile("t.tbl"), PatternImage(2));
  EXPECT_EQ(Names(), std::set<std::string>{"t.tbl"});
}

class LoadModeTest : public ToolTest, public ::testing::WithParamInterface<mode_t> {};

// Renaming a new file over t.tbl would turn the link into a regular file and leave real.tbl with
// the old table. The checks therefore look at the link itself, at the bits and bytes of the file
// behind it, and at the names left in the directory.
TEST_P(LoadModeTest, SymbolicLinkStaysALinkAndTheBitsStay) {
  WriteFile("real.tbl", PatternImage(1));
  // Set by chmod because the mode given when a file is created is cut by the umask.
  ASSERT_EQ(chmod(PathOf("real.tbl").c_str(), GetParam()), 0);
  ASSERT_EQ(symlink("real.tbl", PathOf("t.tbl").c_str()), 0);
  WriteFile("l.txt", ListingOf(PatternImage(2)));
  const RunResult result = Tool({"load", "l.txt", "t.tbl"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  struct stat status;
  // lstat describes the link; the stat below follows it to real.tbl.
  ASSERT_EQ(lstat(PathOf("t.tbl").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat(PathOf("real.tbl").c_str(), &status), 0);
  // The mask drops the file type, which st_mode holds too, and keeps the permission bits with
  // set-user-ID, set-group-ID and sticky.
  EXPECT_EQ(status.st_mode & 07777, GetParam());
  EXPECT_EQ(ReadFile("real.tbl"), PatternImage(2));
  EXPECT_EQ(Names(), (std::set<std::string>{"l.txt", "real.tbl", "t.tbl"}));
}

// None of these is 0644, which a newly created file commonly gets (0666 under a umask of 022), so
// a save that did not carry the bits over would show.
INSTANTIATE_TEST_SUITE_P(Modes, LoadModeTest, ::testing::Values(0600, 0640, 0664, 0755));

// One wrong entry must cost the whole load: the other entries of the listing are good, yet none of
// them may reach the table.
TEST_F(ToolTest, FaultyListingLeavesAnExistingFileAsItWas) {
  WriteFile("t.tbl", PatternImage(1));
  WriteFile("bad.txt", FaultyListing());
  const RunResult result = Tool({"load", "bad.txt", "t.tbl"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, FaultyReport);
  EXPECT_EQ(ReadFile("t.tbl"), PatternImage(1));
  EXPECT_EQ(Names(), (std::set<std::string>{"bad.txt", "t.tbl"}));
}

// The same refusal without a table there before: not even an empty t.tbl may appear.
TEST_F(ToolTest, FaultyListingCreatesNoFile) {
  WriteFile("bad.txt", FaultyListing());
  const RunResult result = Tool({"load", "bad.txt", "t.tbl"});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.err, FaultyReport);
  EXPECT_EQ(Names(), std::set<std::string>{"bad.txt"});
}

// The cap limits the messages, not the count: 50 of them and the closing line make 51 lines, while
// the total still covers all 646. The size is asserted first because the checks index up to 50.
TEST_F(ToolTest, ManyErrorsShowTheFirstFiftyAndTheirCount) {
  std::string text;
  for (int line = 0; line < 70; ++line) text += "x\n";
  const RunResult result = Tool({"load", "-", "t.tbl"}, text);
  EXPECT_EQ(result.code, 1);
  const std::vector<std::string> lines = LinesOf(result.err);
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[0], "<stdin>:1: unknown table: x");
  EXPECT_EQ(lines[49], "<stdin>:50: unknown table: x");
  // 70 bad lines and the 576 entries they leave out.
  EXPECT_EQ(lines[50], "mnemo-table: <stdin>: 646 errors (the first 50 shown); t.tbl not written");
  EXPECT_TRUE(Names().empty());
}

// A listing as a Windows checkout leaves it: CR LF line ends and a byte-order mark first.
TEST_F(ToolTest, LoadTakesCarriageReturnLineEndsAndAByteOrderMark) {
  std::string listing;
  // std::string(1, byte) gives both branches of the conditional one type; a plain char there would
  // not compile beside the literal.
  for (const char byte : ListingOf(PatternImage(3))) listing += byte == '\n' ? "\r\n" : std::string(1, byte);
  WriteFile("l.txt", "\xEF\xBB\xBF" + listing);
  const RunResult result = Tool({"load", "l.txt", "t.tbl"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile("t.tbl"), PatternImage(3));
  // dump writes line feeds only and no mark, as before.
  EXPECT_EQ(Tool({"dump", "t.tbl"}).out, ListingOf(PatternImage(3)));
}

// A listing whose lines end in carriage returns alone is named as such, not as 576 lost entries.
TEST_F(ToolTest, LoadNamesAStrayCarriageReturn) {
  std::string listing = ListingOf(DefaultImage());
  std::replace(listing.begin(), listing.end(), '\n', '\r');
  const RunResult result = Tool({"load", "-", "t.tbl"}, listing);
  EXPECT_EQ(result.code, 1);
  const std::vector<std::string> lines = LinesOf(result.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "<stdin>:1: unexpected byte \\x0D (a carriage return not at the line end) in a comment, column 20");
  EXPECT_TRUE(Names().empty());
}

// One failing load: what labels the case, listing and file are the two arguments, and message is
// the whole of standard error.
struct LoadFailure {
  const char* what;
  const char* listing;
  const char* file;
  const char* message;
};

void PrintTo(const LoadFailure& c, std::ostream* out) { *out << c.what; }

class LoadFailureTest : public ToolTest, public ::testing::WithParamInterface<LoadFailure> {};

// A good listing in l.txt and a directory named dir.
TEST_P(LoadFailureTest, NamesTheFileAndTheReason) {
  WriteFile("l.txt", ListingOf(DefaultImage()));
  ASSERT_EQ(mkdir(PathOf("dir").c_str(), 0755), 0);
  const RunResult result = Tool({"load", GetParam().listing, GetParam().file});
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, GetParam().message);
  // Neither the target nor a temporary file may remain, whichever side of the load failed.
  EXPECT_EQ(Names(), (std::set<std::string>{"dir", "l.txt"}));
}

// The first two cases fail on reading the listing and the last two on writing the table, and the
// message names the argument at fault. The directory dir is used once on each side; a missing
// parent directory is an error and is not created.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailureTest,
    ::testing::Values(
        LoadFailure{"missing listing", "none.txt", "t.tbl", "mnemo-table: cannot read none.txt: No such file or directory\n"},
        LoadFailure{"listing a directory", "dir", "t.tbl", "mnemo-table: cannot read dir: Is a directory\n"},
        LoadFailure{"table a directory", "l.txt", "dir", "mnemo-table: cannot write dir: Is a directory\n"},
        LoadFailure{"no such directory", "l.txt", "none/t.tbl",
                    "mnemo-table: cannot write none/t.tbl: No such file or directory\n"}));

}  // namespace
