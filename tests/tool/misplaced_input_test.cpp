// Every command takes only what it is for: a listing, a short file or a longer one where a
// table is wanted, or a table where a listing is, is refused in one line that names the file,
// its size and what it seems to be, and every file stays as it was.
#include <map>

#include "tool_fixture.h"

namespace {

// Files, the messages and Cases take their bytes and sizes from these two, so they have to stay
// above them: objects in one file are initialised from top to bottom.
const std::string Listing = ListingOf(PatternImage(3));
// A whole table of 4608 bytes and four more make the 4612 that Long names.
const std::string LongTable = PatternImage(4) + "rest";

// The files every case starts from.
const std::map<std::string, std::string> Files = {
    {"good.tbl", PatternImage(1)},       {"ours.tbl", PatternImage(2)}, {"l.txt", Listing},
    {"short.tbl", PatternImage(5, 100)}, {"long.tbl", LongTable},       {"t.tbl", PatternImage(6)},
};

// The size is computed, so the text expected follows the listing when its form changes.
const std::string AsListing =
    "mnemo-table: l.txt: not a table (" + std::to_string(Listing.size()) +
    " bytes; a table has 4608): it reads as a listing, so mnemo-table load l.txt FILE "
    "makes a table of it\n";
// Standard input is a file here, so its size is known.
std::string AsListingFromInput(std::size_t size) {
  // The message names the input <stdin>, but the command it suggests takes it as "-". The size is
  // a parameter because a byte order mark in front of the listing adds three bytes.
  return "mnemo-table: <stdin>: not a table (" + std::to_string(size) +
         " bytes; a table has 4608): it reads as a listing, so mnemo-table load - FILE makes a "
         "table of it\n";
}
constexpr const char* Short = "mnemo-table: short.tbl: not a table (100 bytes; a table has 4608)\n";
constexpr const char* Long = "mnemo-table: long.tbl: not a table (4612 bytes; a table has 4608)\n";

// In a case err stands before out. Both are strings, so values given in the wrong order would
// still compile.
struct MisplacedCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;  // standard input
  int code;
  std::string err;
  std::string out;
};

// GoogleTest finds this through the type's namespace; without it a failure would print the struct
// as raw bytes.
void PrintTo(const MisplacedCase& value, std::ostream* out) { *out << value.name; }

// check tells of it as a finding, on standard output, in the same words.
std::string Finding(const std::string& message) {
  // Drops the first 13 characters without looking at them, so it fits only messages that start
  // with the tool's name. Short becomes "short.tbl: not a table (100 bytes; a table has 4608)".
  return message.substr(std::string("mnemo-table: ").size());
}

// The exit code goes by the command: 2 from diff and merge, 1 from the others; for merge, 1
// already means conflicts. check leaves standard error empty, and with --quiet it gives a count
// for each file. A merge that is given a path adds a second line about the whole file. The outputs
// named, such as out.json, out.html and new.tbl, are not in Files, so making one fails the test.
const MisplacedCase Cases[] = {
    {"DumpOfAListing", {"dump", "l.txt"}, "", 1, AsListing, ""},
    {"DumpOfAListingOnInput", {"dump", "-"}, Listing, 1, AsListingFromInput(Listing.size()), ""},
    {"DumpOfAShortFile", {"dump", "short.tbl"}, "", 1, Short, ""},
    {"DumpOfALongerTable", {"dump", "long.tbl"}, "", 1, Long, ""},
    {"DiffOfAListingAsOld", {"diff", "l.txt", "good.tbl"}, "", 2, AsListing, ""},
    {"DiffOfALongerTableAsNew", {"diff", "good.tbl", "long.tbl"}, "", 2, Long, ""},
    {"MergeWithAListingAsBase", {"merge", "l.txt", "ours.tbl", "good.tbl"}, "", 2, AsListing, ""},
    {"MergeIntoAListing", {"merge", "good.tbl", "l.txt", "t.tbl"}, "", 2, AsListing, ""},
    {"MergeWithALongerTableAsTheirs",
     {"merge", "good.tbl", "ours.tbl", "long.tbl"},
     "",
     2,
     Long,
     ""},
    {"MergeAsGitRunsItTellsOfTheWholeFile",
     {"merge", "good.tbl", "ours.tbl", "short.tbl", "7", "x.tbl"},
     "",
     2,
     std::string(Short) + "mnemo-table: x.tbl: not merged entry by entry; the file holds ours\n",
     ""},
    {"ExportOfAListing",
     {"export", "l.txt", "--format", "json", "-o", "out.json"},
     "",
     1,
     AsListing,
     ""},
    {"ExportOfAShortFile", {"export", "short.tbl", "--format", "c"}, "", 1, Short, ""},
    {"MapOfAListing", {"map", "l.txt", "-o", "out.html"}, "", 1, AsListing, ""},
    {"MapAgainstALongerTable", {"map", "good.tbl", "--diff", "long.tbl"}, "", 1, Long, ""},
    {"CheckOfAListing", {"check", "l.txt"}, "", 1, "", Finding(AsListing)},
    {"CheckOfAListingOnInput",
     {"check", "-"},
     Listing,
     1,
     "",
     Finding(AsListingFromInput(Listing.size()))},
    {"CheckOfAListingWithAByteOrderMark",
     {"check", "-"},
     "\xEF\xBB\xBF" + Listing,
     1,
     "",
     Finding(AsListingFromInput(Listing.size() + 3))},
    {"CheckOfAShortAndALongFile",
     {"check", "--quiet", "short.tbl", "long.tbl"},
     "",
     1,
     "",
     "short.tbl: 1 finding\nlong.tbl: 1 finding\n"},
    {"CheckOfALongerTableChecksNoEntries", {"check", "long.tbl"}, "", 1, "", Finding(Long)},
    {"CheckOfAnEmptyInput",
     {"check", "-"},
     "",
     1,
     "",
     "<stdin>: not a table (0 bytes; a table has 4608)\n"},
    {"EditOfAListing", {"edit", "l.txt"}, "", 1, AsListing, ""},
    {"EditOfALongerTable", {"edit", "long.tbl"}, "", 1, Long, ""},
    {"LoadOfATable",
     {"load", "t.tbl", "new.tbl"},
     "",
     1,
     "mnemo-table: t.tbl is a table, not a listing (mnemo-table dump t.tbl makes the listing)\n",
     ""},
    {"LoadOfATableOverATable",
     {"load", "t.tbl", "good.tbl"},
     "",
     1,
     "mnemo-table: t.tbl is a table, not a listing (mnemo-table dump t.tbl makes the listing)\n",
     ""},
    {"LoadOfATableOnInput",
     {"load", "-", "new.tbl"},
     PatternImage(6),
     1,
     "mnemo-table: <stdin> is a table, not a listing (mnemo-table dump - makes the listing)\n",
     ""},
    {"LoadOfALongerTableQuotesNoLine",
     {"load", "long.tbl", "new.tbl"},
     "",
     1,
     "mnemo-table: long.tbl: not a listing (it holds NUL bytes, which no text has); new.tbl not "
     "written\n",
     ""},
};

class MisplacedInputTest : public ToolTest, public ::testing::WithParamInterface<MisplacedCase> {};

TEST_P(MisplacedInputTest, IsRefusedInOneLineAndTouchesNothing) {
  const MisplacedCase& shape = GetParam();
  std::set<std::string> names;
  // All of Files is laid down for each case, also what its command does not name, so a write to
  // the wrong file shows too.
  for (const auto& [name, bytes] : Files) {
    WriteFile(name, bytes);
    names.insert(name);
  }
  const RunResult result = Tool(shape.arguments, shape.input);
  EXPECT_EQ(result.code, shape.code);
  // The whole text is compared, so a line too many fails as a wrong one does.
  EXPECT_EQ(result.err, shape.err);
  EXPECT_EQ(result.out, shape.out);
  // Catches a file made or removed; the loop after it catches one changed in place.
  EXPECT_EQ(Names(), names);
  for (const auto& [name, bytes] : Files) EXPECT_EQ(ReadFile(name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Commands, MisplacedInputTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<MisplacedCase>& info) {
                           // GoogleTest wants these names unique and made of letters, digits and
                           // underscores, which is why the cases are named in one word.
                           return std::string(info.param.name);
                         });

// textconv alone never fails on content: git shows a listing committed as a table, and
// what follows its first 4608 bytes.
TEST_F(ToolTest, TextconvOfAListingShowsItsBytes) {
  WriteFile("l.txt", Listing);
  const RunResult result = Tool({"textconv", "l.txt"});
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.err, "");
  // The first 4608 bytes are shown as a table and the rest is counted: a listing of 20000 bytes
  // would give 15392. The subtraction is unsigned, so it needs a listing longer than a table. The
  // newline in front ties the match to the start of a line.
  EXPECT_NE(
      result.out.find("\n# after the table: " + std::to_string(Listing.size() - 4608) + " bytes\n"),
      std::string::npos)
      << result.out;
}

}  // namespace
