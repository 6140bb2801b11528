// The listing: every name and operand byte written as the format says and read back to the
// same bytes, the forms a hand-edited listing may take, and the errors of a bad one.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "table/listing.h"
#include "table/table_store.h"
#include "tests/support/text_lines.h"

namespace {

using namespace std::string_literals;

// Undoes LinesOf: each line gets its line end back, the last one too, so that a listing can be
// taken apart, changed by line and loaded again. A test that wants no line end after the last line
// has to cut it off itself.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// Each call fills an image of its own, which the caller may change freely.
TableImage DefaultTable() {
  TableImage image;
  FillDefaultTable(image);
  return image;
}

// Compares the raw bytes, padding of the names included, so JMP filled up with blanks and JMP
// filled up with NULs count as different tables.
bool SameTable(const TableImage& a, const TableImage& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Entry 1 05 stands on line 8: the format line, the table's title line, then 1 00 to 1 04.
constexpr int Entry105 = 5;
constexpr int LineOf105 = 8;
constexpr int DefaultListingLines = 1 + TableKindCount + StoreEntryCount;

// Indexes count from 0 and are one less than the line number. Table 1 starts at index 2, so 1 FF
// stands at 2 + 255 = 257. Table 2 with its title fills 258 to 386, table 3 fills 387 to 451, and
// table 4 has its title at 452 and its last entry at 453 + 127 = 580.
TEST(ListingDumpTest, TitlesBeforeEachTableAndEveryEntryInFileOrder) {
  const std::vector<std::string> lines = LinesOf(DumpListing(DefaultTable()));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(DefaultListingLines));
  EXPECT_EQ(lines[0], "# mnemo.tbl listing");
  EXPECT_EQ(lines[1], "# 1 Ycode instructions");
  EXPECT_EQ(lines[2], "1 00 ***_00");
  EXPECT_EQ(lines[257], "1 FF ***_FF");
  EXPECT_EQ(lines[258], "# 2 Long Ycode instructions");
  EXPECT_EQ(lines[259], "2 00 LYC_00");
  EXPECT_EQ(lines[387], "# 3 Std proc/func names");
  EXPECT_EQ(lines[452], "# 4 FP instructions");
  EXPECT_EQ(lines[453], "4 80 FP__80");
  EXPECT_EQ(lines[580], "4 FF FP__FF");
}

// Names are written with all their padding. One that holds a NUL needs the s suffix, because a
// string made from a plain literal would end at the first NUL.
struct EntryCase {
  std::string name;  // the 7 bytes of the file
  uint8_t operands;
  std::string line;  // of entry 1 05 in the dump
};

// GoogleTest finds PrintTo through the type of its argument, so it has to stay in the namespace of
// EntryCase. A failed case is then shown by its listing line and not as the raw bytes of the
// struct.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.line; }

class ListingEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Puts one entry into a default table and checks both directions. The round trip alone would
// accept a wrong form that dump and load agree on, so the dumped line is also compared with text
// written out in the case.
TEST_P(ListingEntryTest, DumpedAsTheFormatSaysAndLoadedBackByteForByte) {
  const EntryCase& c = GetParam();
  // The memcpy below reads seven bytes whatever the length of the name, so a case with a shorter
  // one must stop here.
  ASSERT_EQ(c.name.size(), 7u);
  TableImage image = DefaultTable();
  std::memcpy(image.entries[Entry105].name, c.name.data(), 7);
  image.entries[Entry105].operands = c.operands;
  const std::string listing = DumpListing(image);
  EXPECT_EQ(LinesOf(listing)[LineOf105 - 1], c.line);

  TableImage loaded;
  // A byte that the load fails to write keeps 0xA5 and shows in the comparison; without the fill,
  // leftover memory could match by chance.
  std::memset(&loaded, 0xA5, sizeof loaded);
  EXPECT_TRUE(LoadListing(listing, loaded).empty());
  EXPECT_TRUE(SameTable(loaded, image));
}

// Trailing blanks are padding and are dropped; the blank in "AB \x00" stays because a NUL follows
// it. A name is quoted when it is empty or holds a blank, a quote, a backslash, a # or a byte
// outside printable ASCII. Such bytes are written as \xHH, so the two UTF-8 bytes of an accented
// letter become two escapes.
INSTANTIATE_TEST_SUITE_P(
    Names, ListingEntryTest,
    ::testing::Values(EntryCase{"       ", 0, R"(1 05 "")"},
                      EntryCase{"ABCDEFG", 0, "1 05 ABCDEFG"},
                      EntryCase{"JMP    ", 0, "1 05 JMP"},
                      EntryCase{"LD A   ", 0, R"(1 05 "LD A")"},
                      EntryCase{"  LEAD ", 0, R"(1 05 "  LEAD")"},
                      EntryCase{"A\"B    ", 0, R"(1 05 "A\"B")"},
                      EntryCase{"A\\B    ", 0, R"(1 05 "A\\B")"},
                      EntryCase{"#1     ", 0, R"(1 05 "#1")"},
                      EntryCase{"!~a{|}`", 0, "1 05 !~a{|}`"},
                      EntryCase{"\0\0\0\0\0\0\0"s, 0, R"(1 05 "\x00\x00\x00\x00\x00\x00\x00")"},
                      EntryCase{"\x1B[2J\t  "s, 0, R"(1 05 "\x1B[2J\x09")"},
                      EntryCase{"AB \0   "s, 0, R"(1 05 "AB \x00")"},
                      EntryCase{"\x7F\x80\xFF    "s, 0, R"(1 05 "\x7F\x80\xFF")"},
                      EntryCase{"CAF\xC3\x89  "s, 0, R"(1 05 "CAF\xC3\x89")"},
                      EntryCase{"LONGEST", 0x78, "1 05 LONGEST rel+,rel-"},
                      EntryCase{"\"\\#\"\\#\"", 0x31, R"(1 05 "\"\\#\"\\#\"" word,byte)"}));

// The high four bits are the first kind and the low four the second: 0x35 is 3 and 5, word,set.
// Values without a name are written in decimal, so 0x9B gives 9,11. A second kind of 0 is left
// out, but a first one is written as none when a second follows. Kinds start in a fixed column,
// eight characters after the name begins, or one blank after a name too long for that.
INSTANTIATE_TEST_SUITE_P(
    OperandBytes, ListingEntryTest,
    ::testing::Values(EntryCase{"JMP    ", 0x00, "1 05 JMP"},
                      EntryCase{"JMP    ", 0x05, "1 05 JMP     none,set"},
                      EntryCase{"JMP    ", 0x10, "1 05 JMP     byte"},
                      EntryCase{"JMP    ", 0x35, "1 05 JMP     word,set"},
                      EntryCase{"JMP    ", 0x9B, "1 05 JMP     9,11"},
                      EntryCase{"JMP    ", 0xFF, "1 05 JMP     spec,spec"},
                      EntryCase{"JMP    ", 0x24, "1 05 JMP     Dwrd,big"},
                      EntryCase{"JMP    ", 0x67, "1 05 JMP     rel,rel+"},
                      EntryCase{"JMP    ", 0x8A, "1 05 JMP     rel-,ASM"},
                      EntryCase{"JMP    ", 0xCE, "1 05 JMP     12,14"},
                      EntryCase{"JMP    ", 0xD0, "1 05 JMP     13"},
                      EntryCase{"LD A   ", 0x30, R"(1 05 "LD A"  word)"},
                      EntryCase{"       ", 0x10, R"(1 05 ""      byte)"},
                      EntryCase{"\x01\x02\x03    "s, 0x10, R"(1 05 "\x01\x02\x03" byte)"}));

// Tables whose every byte is random, names and operands alike.
TEST(ListingRoundTripTest, RandomTablesComeBackByteForByte) {
  // The fixed seed gives the same tables on every run, so a failure can be repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 50; ++round) {
    TableImage image;
    auto* bytes = reinterpret_cast<unsigned char*>(&image);
    for (std::size_t index = 0; index < sizeof image; ++index) bytes[index] = static_cast<unsigned char>(random());
    TableImage loaded;
    const std::string listing = DumpListing(image);
    // ASSERT ends the test at the first bad round, so that one listing is printed and not up to
    // fifty.
    ASSERT_TRUE(LoadListing(listing, loaded).empty()) << listing;
    ASSERT_TRUE(SameTable(loaded, image)) << listing;
  }
}

// A listing as a Windows checkout writes it: CR LF line ends, perhaps a byte-order mark
// first, perhaps no line end after the last line; it loads to the same table.
TEST(ListingLoadTest, CarriageReturnLineEndsAndAByteOrderMark) {
  TableImage image;
  auto* bytes = reinterpret_cast<unsigned char*>(&image);
  std::mt19937 random(20261225);
  for (std::size_t index = 0; index < sizeof image; ++index) bytes[index] = static_cast<unsigned char>(random());
  const std::string listing = DumpListing(image);
  std::string crlf;
  // Replaces every line feed in the text, which works only because a 0x0A inside a random name is
  // dumped as an escape and not as a raw byte.
  for (const char byte : listing) crlf += byte == '\n' ? "\r\n" : std::string(1, byte);
  // The last two variants cut the final line end: one byte less leaves a lone carriage return at
  // the end of the text, two bytes less leave nothing after the last entry.
  const std::string variants[] = {crlf, "\xEF\xBB\xBF" + crlf, "\xEF\xBB\xBF" + listing,
                                  crlf.substr(0, crlf.size() - 1), crlf.substr(0, crlf.size() - 2)};
  for (const std::string& text : variants) {
    TableImage loaded;
    const std::vector<ListingError> errors = LoadListing(text, loaded);
    ASSERT_TRUE(errors.empty()) << errors[0].line << ": " << errors[0].message;
    EXPECT_TRUE(SameTable(loaded, image));
    // Dumping again gives the listing with plain line feeds, so neither the mark nor the carriage
    // returns have found their way into the table.
    EXPECT_EQ(DumpListing(loaded), listing);
  }
}

// A mark anywhere but at the start is a stray, and so is a second one.
TEST(ListingLoadTest, ByteOrderMarkOnlyAtTheVeryStart) {
  // The first mark is skipped. The second then stands before the # of the format line and is read
  // as a table number that ends at the #. That line names no entry, so no entry goes missing and
  // the stray mark is the only error.
  const std::string text = "\xEF\xBB\xBF\xEF\xBB\xBF" + DumpListing(DefaultTable());
  TableImage loaded;
  const std::vector<ListingError> errors = LoadListing(text, loaded);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 1);
  EXPECT_EQ(errors[0].message,
            R"(unexpected bytes \xEF\xBB\xBF (a UTF-8 byte-order mark) in the table number: "\xEF\xBB\xBF")");
}

struct InputCase {
  std::string line;       // in place of entry 1 05's line
  std::string canonical;  // that entry's line in the dump of what was loaded
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.line; }

class ListingInputTest : public ::testing::TestWithParam<InputCase> {};

// Replaces the line of entry 1 05 in a whole default listing. The other entries have to be there,
// or the load would report them as missing.
TEST_P(ListingInputTest, LoadsAndDumpsInCanonicalForm) {
  std::vector<std::string> lines = LinesOf(DumpListing(DefaultTable()));
  lines[LineOf105 - 1] = GetParam().line;
  TableImage loaded;
  const std::vector<ListingError> errors = LoadListing(JoinLines(lines), loaded);
  ASSERT_TRUE(errors.empty()) << errors[0].line << ": " << errors[0].message;
  EXPECT_EQ(LinesOf(DumpListing(loaded))[LineOf105 - 1], GetParam().canonical);
}

// Operand kinds and opcodes are read in either case, but a name keeps its own, so jmp stays jmp.
// Kinds may also be decimal numbers, with a leading zero allowed: 15,09 is spec,9. In a raw string
// \x41 is an escape for the listing to decode, whereas the \t in an ordinary literal is a real
// tab, which is accepted between quotes and dumped as \x09.
INSTANTIATE_TEST_SUITE_P(
    Forms, ListingInputTest,
    ::testing::Values(InputCase{"1 05 JMP rel+,rel-", "1 05 JMP     rel+,rel-"},
                      InputCase{"  1\t05 \t jmp\t\tREL+,Rel-  ", "1 05 jmp     rel+,rel-"},
                      InputCase{"1 05 X BYTE,dwrd", "1 05 X       byte,Dwrd"},
                      InputCase{"1 05 X 3,0", "1 05 X       word"},
                      InputCase{"1 05 X none", "1 05 X"},
                      InputCase{"1 05 X none,none", "1 05 X"},
                      InputCase{"1 05 X byte,none", "1 05 X       byte"},
                      InputCase{"1 05 X 0,word", "1 05 X       none,word"},
                      InputCase{"1 05 X 15,09", "1 05 X       spec,9"},
                      InputCase{"1 05 X # a comment", "1 05 X"},
                      InputCase{"1 05 X#a comment", "1 05 X"},
                      InputCase{"1 05 X byte#a comment", "1 05 X       byte"},
                      InputCase{R"(1 05 "A#B" byte # the # in quotes is the name's)", R"(1 05 "A#B"   byte)"},
                      InputCase{R"(1 05 "AB")", "1 05 AB"},
                      InputCase{R"(1 05 "\x41\x42")", "1 05 AB"},
                      InputCase{R"(1 05 "\x1b\xff")", R"(1 05 "\x1B\xFF")"},
                      InputCase{"1 05 \"A\tB\"", R"(1 05 "A\x09B")"},
                      InputCase{R"(1 05 "AB   ")", "1 05 AB"},
                      InputCase{R"(1 05 "A\"\\")", R"(1 05 "A\"\\")"},
                      InputCase{"1 05 JMP\r", "1 05 JMP"},
                      InputCase{"1 05 JMP byte # ends in CR LF\r", "1 05 JMP     byte"}));

// Entry 4 8A in lower case, with the comments and blank lines a hand-kept listing holds.
TEST(ListingLoadTest, AnyOrderLowerCaseOpcodesCommentsAndBlankLines) {
  std::vector<std::string> lines = LinesOf(DumpListing(DefaultTable()));
  // Reversed, the titles come after their entries and the format line comes last, which shows that
  // the load places an entry by its table number and opcode alone and takes the # lines as
  // comments.
  std::vector<std::string> reversed(lines.rbegin(), lines.rend());
  for (std::string& line : reversed)
    if (line == "4 8A FP__8A") line = "4 8a FADD byte # was FP__8A";
  reversed.insert(reversed.begin() + 10, "");
  reversed.insert(reversed.begin() + 20, " \t ");
  reversed.insert(reversed.begin() + 30, "   # 1 05 not an entry");
  std::string text = JoinLines(reversed);
  text.pop_back();  // no line end after the last line

  TableImage loaded;
  ASSERT_TRUE(LoadListing(text, loaded).empty());
  TableImage expected = DefaultTable();
  // Table 4 begins at byte 0x0E00 of the file, which is entry 448 at eight bytes each. Its first
  // opcode is 80, so 8A is ten entries further on, at 458.
  std::memcpy(expected.entries[0x0E00 / 8 + 0x0A].name, "FADD   ", 7);
  // The kind byte has the value 1 and stands first, so it goes in the high four bits.
  expected.entries[0x0E00 / 8 + 0x0A].operands = 0x10;
  EXPECT_TRUE(SameTable(loaded, expected));
}

struct BadLineCase {
  std::string line;
  std::string message;
};

void PrintTo(const BadLineCase& c, std::ostream* out) { *out << c.line; }

class ListingBadLineTest : public ::testing::TestWithParam<BadLineCase> {};

// The line comes after a whole listing, so it is the only fault.
TEST_P(ListingBadLineTest, ReportedWithItsLineNumber) {
  // Most of these lines name an entry that the dump has already given, yet a faulty one brings a
  // single error: the repeat is told only for a line that is otherwise right, such as 1 05 ***_05.
  const std::string text = DumpListing(DefaultTable()) + GetParam().line + '\n';
  TableImage loaded;
  const std::vector<ListingError> errors = LoadListing(text, loaded);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, DefaultListingLines + 1);
  EXPECT_EQ(errors[0].message, GetParam().message);
}

// Ends each message about a bad escape. The literals before it carry the s suffix because two
// plain character pointers cannot be added.
constexpr const char* EscapeHint = R"( (write \", \\ or \xHH))";

// Where a hex escape is followed by a digit or a letter from a to f, the literal is split in two,
// since C++ would read "\xBF1" as one escape. The length of a name is counted after decoding, so
// eight \xHH escapes are one byte too many. Only one carriage return is taken as part of the line
// end, which makes the first of two a stray. The limit of 60 counts bytes of the field and not
// characters shown: 59 letters and \x01 fill it, and the c after them is cut.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListingBadLineTest,
    ::testing::Values(
        BadLineCase{"1 05 LONGNAME", R"(name longer than 7 bytes: "LONGNAME")"},
        BadLineCase{R"(1 05 "LD A, BC")", R"(name longer than 7 bytes: "LD A, BC")"},
        BadLineCase{R"(1 05 "\x41\x42\x43\x44\x45\x46\x47\x00")", R"(name longer than 7 bytes: "ABCDEFG\x00")"},
        BadLineCase{"5 05 X", "unknown table: 5"},
        BadLineCase{"0 05 X", "unknown table: 0"},
        BadLineCase{"11 05 X", "unknown table: 11"},
        BadLineCase{"JMP rel", "unknown table: JMP"},
        BadLineCase{"\x01 05 X", R"(unexpected byte \x01 (a control character) in the table number: "\x01")"},
        BadLineCase{"\xEF\xBB\xBF" "1 05 X", R"(unexpected bytes \xEF\xBB\xBF (a UTF-8 byte-order mark) in the table number: "\xEF\xBB\xBF1")"},
        BadLineCase{"\xC2\xA0" "1 05 X", R"(unexpected byte \xC2 (not ASCII) in the table number: "\xC2\xA01")"},
        BadLineCase{"1 \r05 X", R"(unexpected byte \x0D (a carriage return not at the line end) in the opcode: "\x0D05")"},
        BadLineCase{"4 7F X", "unknown opcode in table 4: 7F"},
        BadLineCase{"3 40 X", "unknown opcode in table 3: 40"},
        BadLineCase{"2 80 X", "unknown opcode in table 2: 80"},
        BadLineCase{"1 105 X", "unknown opcode in table 1: 105"},
        BadLineCase{"1 0G X", "unknown opcode in table 1: 0G"},
        BadLineCase{"1", "missing opcode"},
        BadLineCase{"1 # 05 X", "missing opcode"},
        BadLineCase{"1 05", "missing name"},
        BadLineCase{"1 05   # X", "missing name"},
        BadLineCase{R"(1 05 "AB)", "name without its closing quote"},
        BadLineCase{R"(1 05 "AB\")", "name without its closing quote"},
        BadLineCase{R"(1 05 "A\qB")", R"(bad escape in name: \q)"s + EscapeHint},
        BadLineCase{R"(1 05 "\x4G")", R"(bad escape in name: \x4G)"s + EscapeHint},
        BadLineCase{R"(1 05 "\x4")", R"(bad escape in name: \x4")"s + EscapeHint},
        BadLineCase{R"(1 05 "A\ B")", R"(bad escape in name: "\\ ")"s + EscapeHint},
        BadLineCase{R"(1 05 "A\)", R"(bad escape in name: \)"s + EscapeHint},
        BadLineCase{R"(1 05 A"B)", R"(name must be quoted: "A\"B")"},
        BadLineCase{R"(1 05 A\B)", R"(name must be quoted: "A\\B")"},
        BadLineCase{"1 05 CAF\xC3\x89", R"(name must be quoted: "CAF\xC3\x89")"},
        BadLineCase{"1 05 JMP\r\r", R"(unexpected byte \x0D (a carriage return not at the line end) in the name: "JMP\x0D")"},
        BadLineCase{"1 05 JMP\rbyte", R"(unexpected byte \x0D (a carriage return not at the line end) in the name: "JMP\x0Dbyte")"},
        BadLineCase{"1 05 \x7FJMP", R"(unexpected byte \x7F (a control character) in the name: "\x7FJMP")"},
        BadLineCase{"# a comment\r1 05 X", R"(unexpected byte \x0D (a carriage return not at the line end) in a comment, column 12)"},
        BadLineCase{"1 05 \"AB\"C\x02", R"(unexpected byte \x02 (a control character) in the text after the name: "C\x02")"},
        BadLineCase{R"(1 05 "AB"CD)", "unexpected text: CD"},
        BadLineCase{"1 05 X bytes", "unknown operand kinds: bytes"},
        BadLineCase{"1 05 X rel\x0B", R"(unexpected byte \x0B (a control character) in the operand kinds: "rel\x0B")"},
        BadLineCase{"1 05 X Byt\x05", R"(unexpected byte \x05 (a control character) in the operand kinds: "Byt\x05")"},
        BadLineCase{"1 05 X b\xC3\xBFte", R"(unexpected byte \xC3 (not ASCII) in the operand kinds: "b\xC3\xBFte")"},
        BadLineCase{"1 05 X byte,", "unknown operand kinds: byte,"},
        BadLineCase{"1 05 X ,byte", "unknown operand kinds: ,byte"},
        BadLineCase{"1 05 X byte,word,set", "unknown operand kinds: byte,word,set"},
        BadLineCase{"1 05 X 16", "unknown operand kinds: 16"},
        BadLineCase{"1 05 X -1", "unknown operand kinds: -1"},
        BadLineCase{"1 05 X +1", "unknown operand kinds: +1"},
        BadLineCase{"1 05 X 99999999999999999999", "unknown operand kinds: 99999999999999999999"},
        BadLineCase{"1 05 X byte word", "unexpected text: word"},
        BadLineCase{"1 05 X byte,word \"A B\"", R"(unexpected text: "A)"},
        BadLineCase{"1 05 ***_05", "entry 1:05 is repeated (first on line 8)"},
        BadLineCase{"4 ff X", "entry 4:FF is repeated (first on line 581)"},
        // A message quotes no more than 60 bytes of a field, however long it is.
        BadLineCase{"1 05 " + std::string(100, 'A'), "name longer than 7 bytes: \"" + std::string(60, 'A') + "\"..."},
        BadLineCase{std::string(100, 'x') + " 05 X", "unknown table: " + std::string(60, 'x') + "..."},
        BadLineCase{"1 05 X " + std::string(59, 'b') + "\x01" "c",
                    "unexpected byte \\x01 (a control character) in the operand kinds: \"" + std::string(59, 'b') +
                        "\\x01\"..."},
        BadLineCase{"1 05 " + std::string(MaxListingLine, 'A'), "line longer than 65536 bytes"}));

// A line of 64 KiB is read as any other; one byte more makes it an error of its own.
TEST(ListingLoadTest, ALineLongerThan64KiBIsAnError) {
  const std::string full = DumpListing(DefaultTable());
  TableImage loaded;
  // The # and MaxListingLine - 1 letters make exactly 65536 bytes, so the line end does not count
  // towards the limit. The next call has one letter more.
  EXPECT_EQ(CheckListing(full + '#' + std::string(MaxListingLine - 1, 'c') + '\n', loaded, 10).count, 0u);
  const ListingCheck check = CheckListing(full + '#' + std::string(MaxListingLine, 'c') + '\n', loaded, 10);
  ASSERT_EQ(check.count, 1u);
  EXPECT_EQ(check.first[0].message, "line longer than 65536 bytes");
}

// Only the first errors are kept, however many there are; all are counted.
TEST(ListingLoadTest, ErrorsBeyondTheKeptAreCountedOnly) {
  std::string text = DumpListing(DefaultTable());
  for (int line = 0; line < 200; ++line) text += "bad\n";
  TableImage loaded;
  const ListingCheck check = CheckListing(text, loaded, 50);
  EXPECT_EQ(check.count, 200u);
  ASSERT_EQ(check.first.size(), 50u);
  EXPECT_EQ(check.first.back().line, DefaultListingLines + 50);
  EXPECT_EQ(check.first.back().message, "unknown table: bad");
}

TEST(ListingLoadTest, MissingEntryNamedAtTheLastLine) {
  std::vector<std::string> lines = LinesOf(DumpListing(DefaultTable()));
  // Erases by the full text of the line, so a change of the default names would leave the listing
  // whole and fail the size check below.
  std::erase(lines, "2 33 LYC_33");
  TableImage loaded;
  const std::vector<ListingError> errors = LoadListing(JoinLines(lines), loaded);
  ASSERT_EQ(errors.size(), 1u);
  // One line fewer leaves 580. The line end after the last entry does not begin another line, or
  // the error would be told at 581.
  EXPECT_EQ(errors[0].line, DefaultListingLines - 1);
  EXPECT_EQ(errors[0].message, "entry 2:33 is missing");
}

TEST(ListingLoadTest, EmptyTextMissesEveryEntryAtLineOne) {
  TableImage loaded;
  const std::vector<ListingError> errors = LoadListing("", loaded);
  ASSERT_EQ(errors.size(), static_cast<std::size_t>(StoreEntryCount));
  for (const ListingError& error : errors) EXPECT_EQ(error.line, 1);
  EXPECT_EQ(errors.front().message, "entry 1:00 is missing");
  // Missing entries are told in file order, so the 256 of table 1 take indexes 0 to 255 and table
  // 2 begins at 256.
  EXPECT_EQ(errors[256].message, "entry 2:00 is missing");
  EXPECT_EQ(errors.back().message, "entry 4:FF is missing");
}

// Every error is told, in line order, and the entries that no line names come last. A line
// that names its entry claims it even when the rest of it is wrong.
TEST(ListingLoadTest, EveryErrorInLineOrderThenTheMissingEntries) {
  std::vector<std::string> lines = LinesOf(DumpListing(DefaultTable()));
  lines[LineOf105 - 1] = "1 05 LONGNAME";
  lines[9] = "9 07 X";           // line 10: entry 1 07 is then missing
  // Index 388 holds 3 00, so 3 0C is at 388 + 12 = 400. The line keeps its own table and opcode,
  // and only its operand kinds are wrong, so 3 0C is not missing as well.
  lines[400] = "3 0C X nothing";  // line 401
  lines.push_back("1 05 JMP");   // line 582
  TableImage loaded;
  const std::vector<ListingError> errors = LoadListing(JoinLines(lines), loaded);
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(errors[0].line, 8);
  EXPECT_EQ(errors[0].message, R"(name longer than 7 bytes: "LONGNAME")");
  EXPECT_EQ(errors[1].line, 10);
  EXPECT_EQ(errors[1].message, "unknown table: 9");
  EXPECT_EQ(errors[2].line, 401);
  EXPECT_EQ(errors[2].message, "unknown operand kinds: nothing");
  EXPECT_EQ(errors[3].line, 582);
  EXPECT_EQ(errors[3].message, "entry 1:05 is repeated (first on line 8)");
  EXPECT_EQ(errors[4].line, 582);
  EXPECT_EQ(errors[4].message, "entry 1:07 is missing");
}

}  // namespace
