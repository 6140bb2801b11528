// export FILE --format json|csv|c: each format read back by its own kind of reader (a strict
// JSON reader, an RFC 4180 reader, the C and C++ compilers) and compared with the table.
#include <cstring>

#include "json_reader.h"
#include "support/mik_code_page.h"
#include "tool_fixture.h"

namespace {

constexpr const char* KindLabels[16] = {"none", "byte", "Dwrd", "word", "big", "set", "rel", "rel+",
                                        "rel-", nullptr, "ASM", nullptr, nullptr, nullptr, nullptr, "spec"};
constexpr const char* TableNames[4] = {"ycode", "long_ycode", "std_proc", "fp"};
constexpr int TableSizes[4] = {256, 128, 64, 128};

// Every byte but 0 somewhere in a name, every operand byte, and names made to trip a
// quoting: quotes, backslashes, commas, trigraphs, a comment's end, an escape before a hex
// digit, blanks at either end.
std::string HostileImage() {
  std::string image(4608, ' ');
  for (int position = 0; position < 576; ++position) {
    for (int at = 0; at < 7; ++at) image[position * 8 + at] = static_cast<char>(1 + (position * 7 + at * 37) % 255);
    image[position * 8 + 7] = static_cast<char>(position & 0xFF);
  }
  const char* crafted[] = {"?\?/", "?\?=x", "\x1B" "AB", "*/ /*", "a,b", "x\"y", " lead", "tail\\", "\xFF\xFF", "\r\n", "", "?\?"};
  int opcode = 0;
  for (const char* name : crafted) image = WithEntry(image, 1, opcode++, name, 0x78);
  return WithEntry(image, 4, 0x80, "LD A", 0x9F);
}

std::string Trimmed(const std::string& image, int position) {
  std::string name = image.substr(position * 8, 7);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

bool IsPlain(const std::string& bytes) {
  for (const char byte : bytes)
    if (byte < 0x20 || byte > 0x7E) return false;
  return true;
}

struct ExportedTable {
  const char* title;
  std::string image;
};

const ExportedTable Tables[] = {{"Hostile", HostileImage()}, {"Default", DefaultImage()}, {"Pattern", PatternImage(3)}};

class ExportTest : public ToolTest, public ::testing::WithParamInterface<int> {
 protected:
  const std::string& Image() const { return Tables[GetParam()].image; }
  // The export of the parameter's table, checked to come out the same from standard input.
  std::string Export(const std::string& format) {
    WriteFile("t.tbl", Image());
    const RunResult first = Tool({"export", "t.tbl", "--format", format});
    EXPECT_EQ(first.code, 0) << first.err;
    const RunResult piped = Tool({"export", "--format=" + format, "-"}, Image());
    EXPECT_EQ(format == "c" ? Replaced(piped.out, "<stdin>", "t.tbl") : piped.out, first.out) << "not stable";
    return first.out;
  }
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  }
};

void ExpectKind(const JsonValue& entry, const std::string& which, int code, const std::string& where) {
  const JsonValue* number = entry.Member(which);
  const JsonValue* label = entry.Member(which + "_label");
  ASSERT_TRUE(number != nullptr && label != nullptr) << where;
  EXPECT_EQ(number->number, code) << where;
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
  int position = 0;
  for (int table = 0; table < 4; ++table) {
    EXPECT_EQ(document.members[table].first, TableNames[table]);
    const std::vector<JsonValue>& entries = document.members[table].second.items;
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(TableSizes[table]));
    for (int index = 0; index < TableSizes[table]; ++index, ++position) {
      const std::string where = std::to_string(table + 1) + " " + std::to_string(index);
      const JsonValue& entry = entries[index];
      ASSERT_NE(entry.Member("opcode"), nullptr) << where;
      EXPECT_EQ(entry.Member("opcode")->number, index + (table == 3 ? 0x80 : 0)) << where;
      EXPECT_EQ(entry.Member("name")->text, e2e::MikText(Trimmed(Image(), position))) << where;
      const std::string bytes = Image().substr(position * 8, 7);
      const JsonValue* raw = entry.Member("bytes");
      if (IsPlain(bytes)) {
        EXPECT_EQ(raw, nullptr) << where;
      } else {
        ASSERT_NE(raw, nullptr) << where;
        ASSERT_EQ(raw->items.size(), 7u) << where;
        for (int at = 0; at < 7; ++at) EXPECT_EQ(raw->items[at].number, static_cast<unsigned char>(bytes[at])) << where;
      }
      const auto operands = static_cast<unsigned char>(Image()[position * 8 + 7]);
      ExpectKind(entry, "first", operands >> 4, where);
      ExpectKind(entry, "second", operands & 0x0F, where);
    }
  }
}

// RFC 4180 records, each ending in CR LF; false when the text is not such.
bool ReadCsv(const std::string& text, std::vector<std::vector<std::string>>& records) {
  std::vector<std::string> record(1);
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '"' && record.back().empty()) {
      for (++at;; ++at) {
        if (at >= text.size()) return false;
        if (text[at] == '"' && (at + 1 >= text.size() || text[at + 1] != '"')) break;
        if (text[at] == '"') ++at;
        record.back() += text[at];
      }
      ++at;
      if (at < text.size() && text[at] != ',' && text[at] != '\r') return false;
    } else if (text[at] == ',') {
      record.emplace_back();
      ++at;
    } else if (text[at] == '\r') {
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
  return record.size() == 1 && record[0].empty();
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
  return bytes;
}

TEST_P(ExportTest, CsvReadsBackAsTheDump) {
  std::vector<std::vector<std::string>> records;
  ASSERT_TRUE(ReadCsv(Export("csv"), records));
  ASSERT_EQ(records.size(), 577u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"table", "opcode", "name", "first", "first_label", "second",
                                                  "second_label", "name_bytes"}));
  std::string rebuilt;
  for (int position = 0; position < 576; ++position) {
    const std::vector<std::string>& row = records[position + 1];
    ASSERT_EQ(row.size(), 8u) << position;
    EXPECT_EQ(row[2], e2e::MikText(Trimmed(Image(), position))) << position;
    const int first = std::stoi(row[3]);
    const int second = std::stoi(row[5]);
    EXPECT_EQ(row[4], KindLabels[first] ? KindLabels[first] : "") << position;
    EXPECT_EQ(row[6], KindLabels[second] ? KindLabels[second] : "") << position;
    std::string name = row[7].empty() ? row[2] : FromHex(row[7]);
    name.resize(7, ' ');
    rebuilt += name + static_cast<char>(first << 4 | second);
  }
  EXPECT_EQ(ListingOf(rebuilt), Tool({"dump", "t.tbl"}).out);
}

struct Compiler {
  const char* path;
  const char* source;  // the program's file name, which tells the language
  std::vector<std::string> flags;
};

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

TEST_P(ExportTest, CHeaderCompilesIntoAProgramThatPrintsTheTable) {
  for (int position = 0; position < 576; ++position)
    if (Image().substr(position * 8, 7).find('\0') != std::string::npos)
      GTEST_SKIP() << "a name with a zero byte ends there in C (check reports it)";
  const std::string header = Export("c");
  EXPECT_EQ(header.rfind("/* The mnemonic tables of t.tbl, made by mnemo-table export --format c.", 0), 0u);
  WriteFile("tables.h", header);
  for (const Compiler& compiler : Compilers) {
    if (std::strlen(compiler.path) == 0) {
      ADD_FAILURE() << "no C compiler was found when the tests were built";
      continue;
    }
    WriteFile(compiler.source, PrintProgram);
    std::vector<std::string> command = {compiler.path};
    command.insert(command.end(), compiler.flags.begin(), compiler.flags.end());
    command.insert(command.end(), {"-o", PathOf("print"), PathOf(compiler.source)});
    const RunResult built = RunProgram(command, {.directory = directory});
    ASSERT_EQ(built.code, 0) << compiler.path << ":\n" << built.err;
    EXPECT_EQ(built.err, "") << compiler.path;
    const RunResult printed = RunProgram({PathOf("print")}, {});
    EXPECT_EQ(printed.code, 0);
    ASSERT_EQ(printed.out.size(), 4608u) << compiler.source;
    EXPECT_EQ(Tool({"dump", "-"}, printed.out).out, Tool({"dump", "t.tbl"}).out) << compiler.source;
  }
}

std::string TableTitle(const ::testing::TestParamInfo<int>& info) { return Tables[info.param].title; }

INSTANTIATE_TEST_SUITE_P(Tables, ExportTest, ::testing::Range(0, 3), TableTitle);

TEST_F(ToolTest, ExportIntoAFileReplacesItWithTheSameBytes) {
  WriteFile("t.tbl", HostileImage());
  WriteFile("out.json", "old contents");
  const RunResult written = Tool({"export", "t.tbl", "--format", "json", "-o", "out.json"});
  EXPECT_EQ(written.code, 0);
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(ReadFile("out.json"), Tool({"export", "t.tbl", "--format", "json"}).out);
  EXPECT_EQ(Names(), (std::set<std::string>{"t.tbl", "out.json"}));
}

TEST_F(ToolTest, ExportNeedsAKnownFormat) {
  WriteFile("t.tbl", DefaultImage());
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"export", "t.tbl"}, {"export", "t.tbl", "--format", "xml"},
        {"export", "t.tbl", "--format"}, {"export", "t.tbl", "--colour=red", "--format=c"}}) {
    const RunResult result = Tool(arguments);
    EXPECT_EQ(result.code, 2) << arguments.back();
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("\nTry 'mnemo-table --help'.\n"), std::string::npos) << result.err;
  }
  const RunResult missing = Tool({"export", "none.tbl", "--format", "csv"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "mnemo-table: cannot read none.tbl: No such file or directory\n");
}

}  // namespace
