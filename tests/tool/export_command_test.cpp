// export FILE --format json|csv|c: each format read back by its own kind of reader (a strict
// JSON reader, an RFC 4180 reader, the C and C++ compilers) and compared with the table.
#include <cstring>
#include <filesystem>
#include <sstream>

#include "json_reader.h"
#include "tests/support/file_contents.h"
#include "support/mik_code_page.h"
#include "tool_fixture.h"

namespace {

constexpr const char* KindLabels[16] = {"none", "byte", "Dwrd", "word", "big", "set", "rel", "rel+",
                                        "rel-", nullptr, "ASM", nullptr, nullptr, nullptr, nullptr, "spec"};
// In file order, as are the sizes below: 256 + 128 + 64 + 128 = 576 entries of 8 bytes, which
// makes 4608.
constexpr const char* TableNames[4] = {"ycode", "long_ycode", "std_proc", "fp"};
constexpr int TableSizes[4] = {256, 128, 64, 128};

// Every byte but 0 somewhere in a name, every operand byte, and names made to trip a
// quoting: quotes, backslashes, commas, trigraphs, a comment's end, an escape before a hex
// digit, blanks at either end.
std::string HostileImage() {
  std::string image(4608, ' ');
  for (int position = 0; position < 576; ++position) {
    // The remainder is 0 to 254, so the byte is 1 to 255 and never 0, which would end the name
    // early in C. Entry 0 starts 1, 38, 75.
    for (int at = 0; at < 7; ++at) image[position * 8 + at] = static_cast<char>(1 + (position * 7 + at * 37) % 255);
    // Entries 0 to 255 already take every operand byte once; the twelve overwritten below occur
    // again from entry 256 on.
    image[position * 8 + 7] = static_cast<char>(position & 0xFF);
  }
  // The backslash between question marks keeps this source itself free of trigraphs. The "\x1B"
  // literal is split because a hex escape takes every hex digit that follows, and would swallow
  // AB.
  const char* crafted[] = {"?\?/", "?\?=x", "\x1B" "AB", "*/ /*", "a,b", "x\"y", " lead", "tail\\", "\xFF\xFF", "\r\n", "", "?\?"};
  int opcode = 0;
  for (const char* name : crafted) image = WithEntry(image, 1, opcode++, name, 0x78);
  // 0x9F pairs kind 9, which has no label, with kind 15, spec.
  return WithEntry(image, 4, 0x80, "LD A", 0x9F);
}

// Drops the padding but keeps leading and inner blanks. For a name of blanks only,
// find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string Trimmed(const std::string& image, int position) {
  std::string name = image.substr(position * 8, 7);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

// True for blank to '~' only. A byte from 0x80 up fails wherever char is signed, being negative
// and so below 0x20, and also where it is unsigned, being above 0x7E.
bool IsPlain(const std::string& bytes) {
  for (const char byte : bytes)
    if (byte < 0x20 || byte > 0x7E) return false;
  return true;
}

// Free opcodes among used ones, and entries one step from free: a default name with
// operands, another opcode's default name.
std::string MixedImage() {
  std::string image = DefaultImage();
  image = WithEntry(image, 1, 0x05, "JMP", 0x78);
  image = WithEntry(image, 1, 0x06, "***_06", 0x10);
  image = WithEntry(image, 1, 0x07, "***_08", 0x00);
  image = WithEntry(image, 2, 0x10, "LX", 0x10);
  return WithEntry(image, 4, 0x80, "FADD", 0x00);
}

struct ExportedTable {
  const char* title;
  std::string image;
};

// The test parameter is an index into this array, so a new row also needs the upper end of the
// Range below raised.
const ExportedTable Tables[] = {{"Hostile", HostileImage()}, {"Default", DefaultImage()}, {"Pattern", PatternImage(3)},
                                {"Mixed", MixedImage()}};

class ExportTest : public ToolTest, public ::testing::WithParamInterface<int> {
 protected:
  const std::string& Image() const { return Tables[GetParam()].image; }
  // The export of the parameter's table, checked to come out the same from standard input.
  std::string Export(const std::string& format) {
    // The file stays in the test's directory; FreeByCheck and the dump comparisons read it after
    // this call.
    WriteFile("t.tbl", Image());
    const RunResult first = Tool({"export", "t.tbl", "--format", format});
    EXPECT_EQ(first.code, 0) << first.err;
    // The second run also spells the option with '=' and puts it before the file, so both forms
    // have to give the same text.
    const RunResult piped = Tool({"export", "--format=" + format, "-"}, Image());
    // The C header names its source in its first comment, so that name is replaced before the
    // comparison; the other formats must match as they are.
    EXPECT_EQ(format == "c" ? Replaced(piped.out, "<stdin>", "t.tbl") : piped.out, first.out) << "not stable";
    return first.out;
  }
  // The entries check --free calls free, as table * 256 + opcode.
  std::set<int> FreeByCheck() {
    // Depends on t.tbl, so Export has to run first. Opcodes stay below 256, which keeps the keys
    // of different tables apart: table 4, opcode 80 is 4 * 256 + 128 = 1152.
    std::set<int> free;
    for (const std::string& line : LinesOf(Tool({"check", "--free", "t.tbl"}).out)) {
      const std::size_t ranges = line.find(" free:");
      if (ranges == std::string::npos) continue;
      // The table number is read as the single digit right after the file name and its colon.
      const int table = line[std::strlen("t.tbl: ")] - '0';
      std::istringstream words(line.substr(ranges + 6));
      for (std::string range; words >> range;) {
        const int low = std::stoi(range.substr(0, 2), nullptr, 16);
        // A range is two hex digits, or two pairs with one character between: "05-07" gives 5, 6
        // and 7, while "05" gives 5 alone.
        const int high = range.size() > 2 ? std::stoi(range.substr(3, 2), nullptr, 16) : low;
        for (int opcode = low; opcode <= high; ++opcode) free.insert(table * 256 + opcode);
      }
    }
    return free;
  }
  // Replaces the first occurrence only; a second mention of the source would show up as a
  // difference.
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  }
};

// A failed ASSERT leaves only this function, so the caller goes on to its next check.
void ExpectKind(const JsonValue& entry, const std::string& which, int code, const std::string& where) {
  const JsonValue* number = entry.Member(which);
  const JsonValue* label = entry.Member(which + "_label");
  ASSERT_TRUE(number != nullptr && label != nullptr) << where;
  EXPECT_EQ(number->number, code) << where;
  // A code without a label must still have its label member, holding JSON null, not an empty
  // string or a missing key.
  if (KindLabels[code] == nullptr)
    EXPECT_EQ(label->kind, JsonValue::Kind::Null) << where;
  else
    EXPECT_EQ(label->text, KindLabels[code]) << where;
}

TEST_P(ExportTest, JsonParsesAndHoldsEveryEntry) {
  const std::string json = Export("json");
  std::string error;
  const JsonValue document = ReadJson(json, error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(document.kind, JsonValue::Kind::Object);
  ASSERT_EQ(document.members.size(), 4u);
  const std::set<int> free = FreeByCheck();
  // Runs on across the tables, while index starts again in each, because the image is one unbroken
  // row of entries.
  int position = 0;
  for (int table = 0; table < 4; ++table) {
    EXPECT_EQ(document.members[table].first, TableNames[table]);
    const std::vector<JsonValue>& entries = document.members[table].second.items;
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(TableSizes[table]));
    for (int index = 0; index < TableSizes[table]; ++index, ++position) {
      const std::string where = std::to_string(table + 1) + " " + std::to_string(index);
      const JsonValue& entry = entries[index];
      ASSERT_NE(entry.Member("opcode"), nullptr) << where;
      // The fourth table covers opcodes 0x80 to 0xFF, so its item 0 is opcode 128.
      EXPECT_EQ(entry.Member("opcode")->number, index + (table == 3 ? 0x80 : 0)) << where;
      EXPECT_EQ(entry.Member("name")->text, e2e::MikText(Trimmed(Image(), position))) << where;
      const std::string bytes = Image().substr(position * 8, 7);
      const JsonValue* raw = entry.Member("bytes");
      // The raw bytes are expected just where the seven name bytes, padding included, hold
      // something outside printable ASCII; elsewhere the member must be absent.
      if (IsPlain(bytes)) {
        EXPECT_EQ(raw, nullptr) << where;
      } else {
        ASSERT_NE(raw, nullptr) << where;
        ASSERT_EQ(raw->items.size(), 7u) << where;
        // The cast matters where char is signed: byte 0xFF would otherwise compare as -1 with 255.
        for (int at = 0; at < 7; ++at) EXPECT_EQ(raw->items[at].number, static_cast<unsigned char>(bytes[at])) << where;
      }
      const auto operands = static_cast<unsigned char>(Image()[position * 8 + 7]);
      ExpectKind(entry, "first", operands >> 4, where);
      ExpectKind(entry, "second", operands & 0x0F, where);
      const int opcode = index + (table == 3 ? 0x80 : 0);
      const JsonValue* isFree = entry.Member("free");
      ASSERT_NE(isFree, nullptr) << where;
      EXPECT_EQ(isFree->kind, JsonValue::Kind::Boolean) << where;
      // Ties two commands together: export must call free the very entries that check --free
      // lists.
      EXPECT_EQ(isFree->boolean, free.count((table + 1) * 256 + opcode) == 1) << where;
      // The documented order of the members, the same for every entry.
      std::vector<std::string> keys;
      for (const auto& member : entry.members) keys.push_back(member.first);
      std::vector<std::string> expected = {"opcode", "name", "first", "first_label", "second", "second_label", "free"};
      // Index 2 puts it right after the name.
      if (raw != nullptr) expected.insert(expected.begin() + 2, "bytes");
      EXPECT_EQ(keys, expected) << where;
    }
  }
}

// RFC 4180 records, each ending in CR LF; false when the text is not such.
bool ReadCsv(const std::string& text, std::vector<std::vector<std::string>>& records) {
  // A record always has at least one field, so record.back() is valid from the first character on.
  std::vector<std::string> record(1);
  for (std::size_t at = 0; at < text.size();) {
    // A quote opens a quoted field only at the field's start; one met later in a plain field is
    // refused further down.
    if (text[at] == '"' && record.back().empty()) {
      for (++at;; ++at) {
        if (at >= text.size()) return false;
        // A quote not followed by another closes the field. A doubled one is skipped once and
        // added once, so "x""y" reads as x"y.
        if (text[at] == '"' && (at + 1 >= text.size() || text[at + 1] != '"')) break;
        if (text[at] == '"') ++at;
        record.back() += text[at];
      }
      ++at;
      // After the closing quote only a comma, a carriage return or the end of the text may follow.
      if (at < text.size() && text[at] != ',' && text[at] != '\r') return false;
    } else if (text[at] == ',') {
      record.emplace_back();
      ++at;
    } else if (text[at] == '\r') {
      // A carriage return without its line feed is refused here, and a bare line feed below;
      // inside quotes both are ordinary data.
      if (text.compare(at, 2, "\r\n") != 0) return false;
      records.push_back(record);
      record.assign(1, "");
      at += 2;
    } else if (text[at] == '"' || text[at] == '\n') {
      return false;
    } else {
      record.back() += text[at++];
    }
  }
  // Each CR LF resets the record to one empty field. A last line a,b with no line end leaves two
  // fields behind, so the text is refused.
  return record.size() == 1 && record[0].empty();
}

// Takes two digits at a time, so "1B5B" gives the bytes 1B and 5B, and an odd last digit is
// ignored. std::stoi throws when a pair does not begin with a hex digit.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
  return bytes;
}

TEST_P(ExportTest, CsvReadsBackAsTheDump) {
  std::vector<std::vector<std::string>> records;
  ASSERT_TRUE(ReadCsv(Export("csv"), records));
  // One heading record and 576 entries.
  ASSERT_EQ(records.size(), 577u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"table", "opcode", "opcode_hex", "name", "first", "first_label",
                                                  "second", "second_label", "free", "name_bytes"}));
  const std::set<int> free = FreeByCheck();
  std::string rebuilt;
  for (int position = 0; position < 576; ++position) {
    const std::vector<std::string>& row = records[position + 1];
    ASSERT_EQ(row.size(), 10u) << position;
    const int table = position < 256 ? 1 : position < 384 ? 2 : position < 448 ? 3 : 4;
    // Takes off the position where the table starts. For the fourth that is 448 less 0x80, or 320,
    // so position 448 is opcode 128 and 575 is 255.
    const int opcode = position - (table == 1 ? 0 : table == 2 ? 256 : table == 3 ? 384 : 448 - 0x80);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", opcode);
    EXPECT_EQ(row[0], std::to_string(table)) << position;
    EXPECT_EQ(row[1], std::to_string(opcode)) << position;
    EXPECT_EQ(row[2], hex) << position;
    EXPECT_EQ(row[3], e2e::MikText(Trimmed(Image(), position))) << position;
    const int first = std::stoi(row[4]);
    const int second = std::stoi(row[6]);
    EXPECT_EQ(row[5], KindLabels[first] ? KindLabels[first] : "") << position;
    EXPECT_EQ(row[7], KindLabels[second] ? KindLabels[second] : "") << position;
    EXPECT_EQ(row[8], free.count(table * 256 + opcode) == 1 ? "true" : "false") << position;
    // An empty name_bytes field means that the name column already spells the bytes; otherwise the
    // hex is used, since the name column holds converted text.
    std::string name = row[9].empty() ? row[3] : FromHex(row[9]);
    // Puts back the blanks that the export trimmed, so that every rebuilt entry is 8 bytes long.
    name.resize(7, ' ');
    // The first kind goes into the high half: 7 and 8 give 0x78.
    rebuilt += name + static_cast<char>(first << 4 | second);
  }
  EXPECT_EQ(ListingOf(rebuilt), Tool({"dump", "t.tbl"}).out);
}

struct Compiler {
  const char* path;
  const char* source;  // the program's file name, which tells the language
  std::vector<std::string> flags;
};

// C++17 dropped trigraphs, so the flag turns them back on and a name such as ?\?/ reaches the
// compiler as a real trap. With -Werror, a mere warning about the header fails the build.
const Compiler Compilers[] = {
    {MNEMO_TEST_CXX, "print.cpp", {"-std=c++17", "-trigraphs", "-Wall", "-Wextra", "-pedantic", "-Werror"}},
    {MNEMO_TEST_CC, "print.c", {"-std=c99", "-trigraphs", "-Wall", "-Wextra", "-pedantic", "-Werror"}},
};

// Writes the tables back as a table file on standard output, from the header alone.
constexpr const char* PrintProgram = R"(#include <stdio.h>
#include <string.h>
#include "tables.h"
static void put(const struct mnemo_entry *entries, int count) {
  int i;
  for (i = 0; i < count; ++i) {
    char bytes[8];
    size_t length = strlen(entries[i].name);
    memset(bytes, ' ', 7);
    memcpy(bytes, entries[i].name, length);
    bytes[7] = (char)(entries[i].first << 4 | entries[i].second);
    fwrite(bytes, 1, length > 7 ? 0 : 8, stdout);
  }
}
int main(void) {
  put(mnemo_ycode, MNEMO_YCODE_COUNT);
  put(mnemo_long_ycode, MNEMO_LONG_YCODE_COUNT);
  put(mnemo_std_proc, MNEMO_STD_PROC_COUNT);
  put(mnemo_fp, MNEMO_FP_COUNT);
  return mnemo_fp[0x85 - MNEMO_FP_FIRST].name == mnemo_fp[5].name ? 0 : 1;
}
)";

// The program's source built with a compiler in the test's directory and run there.
RunResult CompiledAndRun(const std::string& directory, const Compiler& compiler, const std::string& program) {
  if (std::strlen(compiler.path) == 0) return {-1, "", "no C compiler was found when the tests were built"};
  // The source sits beside tables.h, so the quoted include finds the header without a search path.
  const std::string source = directory + "/" + compiler.source;
  WriteWholeFile(source, program);
  std::vector<std::string> command = {compiler.path};
  command.insert(command.end(), compiler.flags.begin(), compiler.flags.end());
  // Every compiler writes to the same program name, so each build has to be run before the next
  // one replaces it.
  command.insert(command.end(), {"-o", directory + "/print", source});
  const RunResult built = RunProgram(command, {.directory = directory});
  // Any text on standard error counts as a failed build, even with exit code 0. The compiler's
  // output travels back in err, where the caller's ASSERT prints it.
  if (built.code != 0 || !built.err.empty()) return {-1, "", std::string(compiler.path) + ":\n" + built.err};
  return RunProgram({directory + "/print"}, {});
}

TEST_P(ExportTest, CHeaderCompilesIntoAProgramThatPrintsTheTable) {
  // PrintProgram measures names with strlen, so it would put blanks in place of whatever follows a
  // zero byte, and the tables could not match.
  for (int position = 0; position < 576; ++position)
    if (Image().substr(position * 8, 7).find('\0') != std::string::npos)
      GTEST_SKIP() << "a name with a zero byte ends there in C (check reports it)";
  const std::string header = Export("c");
  // rfind with position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(header.rfind("/* The mnemonic tables of t.tbl, made by mnemo-table export --format c.", 0), 0u);
  WriteFile("tables.h", header);
  for (const Compiler& compiler : Compilers) {
    const RunResult printed = CompiledAndRun(directory, compiler, PrintProgram);
    // The exit code is a check as well: the program compares the name at 0x85 - MNEMO_FP_FIRST
    // with that of entry 5, which is the same entry when the constant is 0x80.
    ASSERT_EQ(printed.code, 0) << printed.err;
    // The program writes nothing for a name longer than 7 bytes, so such an entry shows up here as
    // a short table.
    ASSERT_EQ(printed.out.size(), 4608u) << compiler.source;
    EXPECT_EQ(Tool({"dump", "-"}, printed.out).out, Tool({"dump", "t.tbl"}).out) << compiler.source;
  }
}

std::string TableTitle(const ::testing::TestParamInfo<int>& info) { return Tables[info.param].title; }

// Range leaves out its upper end, giving 0 to 3. The titles become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tables, ExportTest, ::testing::Range(0, 4), TableTitle);

struct KindMacro {
  const char* name;
  int kind;
};

// Codes 9 and 11 to 14 have no macro, just as they have no label. Each kind listed here needs a
// label, because the expected text below is built from it without a null check.
constexpr KindMacro KindMacros[] = {
    {"MNEMO_KIND_NONE", 0}, {"MNEMO_KIND_BYTE", 1},     {"MNEMO_KIND_DWRD", 2},      {"MNEMO_KIND_WORD", 3},
    {"MNEMO_KIND_BIG", 4},  {"MNEMO_KIND_SET", 5},      {"MNEMO_KIND_REL", 6},       {"MNEMO_KIND_REL_PLUS", 7},
    {"MNEMO_KIND_REL_MINUS", 8}, {"MNEMO_KIND_ASM", 10}, {"MNEMO_KIND_SPEC", 15},
};

// Prints every kind's macro and label, then the label of each of the 16 codes.
std::string KindsProgram() {
  // #kind keeps the macro's name unexpanded while the plain kind gives its value, so one line
  // reads "MNEMO_KIND_BYTE 1 byte".
  std::string program = "#include <stdio.h>\n#include \"tables.h\"\n"
                        "#define SHOW(kind) printf(\"%s %d %s\\n\", #kind, kind, mnemo_kind_labels[kind])\n"
                        "int main(void) {\n  int kind;\n";
  for (const KindMacro& macro : KindMacros) program += std::string("  SHOW(") + macro.name + ");\n";
  // A null label prints as "(none)", which keeps it apart from code 0, whose label is "none". The
  // exit code is 0 only if the first ycode entry has no first operand.
  return program + "  for (kind = 0; kind < 16; ++kind)\n"
                   "    printf(\"%d %s\\n\", kind, mnemo_kind_labels[kind] ? mnemo_kind_labels[kind] : \"(none)\");\n"
                   "  return mnemo_ycode[0].first == MNEMO_KIND_NONE ? 0 : 1;\n}\n";
}

// The header names its operand kinds, and compiles with a source name made to break a comment.
TEST_F(ToolTest, CHeaderDefinesTheOperandKindsAndTheirLabels) {
  // The name holds a line feed, a star, a trigraph and a backslash, all of which end up in the
  // header's opening comment.
  const std::string name = "k\n*? ?\?=\\.tbl";
  WriteFile(name, DefaultImage());
  const RunResult exported = Tool({"export", name, "--format", "c"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  WriteFile("tables.h", exported.out);
  std::string expected;
  for (const KindMacro& macro : KindMacros)
    expected += std::string(macro.name) + " " + std::to_string(macro.kind) + " " + KindLabels[macro.kind] + "\n";
  for (int kind = 0; kind < 16; ++kind)
    expected += std::to_string(kind) + " " + (KindLabels[kind] != nullptr ? KindLabels[kind] : "(none)") + "\n";
  for (const Compiler& compiler : Compilers) {
    const RunResult printed = CompiledAndRun(directory, compiler, KindsProgram());
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_EQ(printed.out, expected) << compiler.source;
  }
}

struct SourceNameCase {
  const char* given;
  const char* shown;  // in the header's first comment
};

// Every byte outside blank to '~', and each of '*', '?' and '\', escaped once as \xHH.
constexpr SourceNameCase SourceNames[] = {
    {"plain-name.tbl", "plain-name.tbl"},
    {"line\nend.tbl", "line\\x0Aend.tbl"},
    {"back\\slash.tbl", "back\\x5Cslash.tbl"},
    {"end*/of.tbl", "end\\x2A/of.tbl"},
    {"tri?\?/graph.tbl", "tri\\x3F\\x3F/graph.tbl"},
    {"\xC3\xA9t\xC3\xA9\x1B[2J.tbl", "\\xC3\\xA9t\\xC3\\xA9\\x1B[2J.tbl"},
    {"-", "<stdin>"},
};

TEST_F(ToolTest, CHeaderCommentNamesTheSourceEscapedOnce) {
  for (const SourceNameCase& source : SourceNames) {
    const std::string given = source.given;
    if (given.find('/') != std::string::npos) std::filesystem::create_directory(PathOf(given.substr(0, given.find('/'))));
    if (given != "-") WriteFile(given, DefaultImage());
    const RunResult exported = Tool({"export", source.given, "--format", "c"}, DefaultImage());
    ASSERT_EQ(exported.code, 0) << exported.err;
    // Compares the whole first line, so an unescaped line feed in a name would cut it short and
    // fail.
    EXPECT_EQ(exported.out.substr(0, exported.out.find('\n')),
              std::string("/* The mnemonic tables of ") + source.shown + ", made by mnemo-table export --format c.")
        << source.shown;
  }
}

TEST_F(ToolTest, ExportIntoAFileReplacesItWithTheSameBytes) {
  WriteFile("t.tbl", HostileImage());
  WriteFile("out.json", "old contents");
  const RunResult written = Tool({"export", "t.tbl", "--format", "json", "-o", "out.json"});
  EXPECT_EQ(written.code, 0);
  EXPECT_EQ(written.out, "");
  // The file must match what the same export prints, so nothing of the old contents may remain.
  EXPECT_EQ(ReadFile("out.json"), Tool({"export", "t.tbl", "--format", "json"}).out);
  // The listing of the directory shows that no temporary file is left behind.
  EXPECT_EQ(Names(), (std::set<std::string>{"t.tbl", "out.json"}));
}

TEST_F(ToolTest, ExportNeedsAKnownFormat) {
  WriteFile("t.tbl", DefaultImage());
  // In turn: no format, an unknown one, an option without its value, and an unknown option beside
  // a valid format.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"export", "t.tbl"}, {"export", "t.tbl", "--format", "xml"},
        {"export", "t.tbl", "--format"}, {"export", "t.tbl", "--colour=red", "--format=c"}}) {
    const RunResult result = Tool(arguments);
    EXPECT_EQ(result.code, 2) << arguments.back();
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("\nTry 'mnemo-table --help'.\n"), std::string::npos) << result.err;
  }
  // The arguments are right here and only the file is missing, so the code is 1; code 2 is for
  // wrong usage.
  const RunResult missing = Tool({"export", "none.tbl", "--format", "csv"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "mnemo-table: cannot read none.tbl: No such file or directory\n");
}

}  // namespace
