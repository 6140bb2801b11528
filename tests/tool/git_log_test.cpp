// log in a real repository whose table was merged, cut short, restored and moved: the
// commits it names and the entries it says each changed are those git log -p shows through
// the textconv, with and without entries named; its blocks and its messages as written.
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>

#include "git_fixture.h"

namespace {

constexpr const char* TablePath = "tables/ycode.tbl";

struct Block {
  std::string hash;
  std::set<std::string> entries;  // "1:05"
  bool operator==(const Block&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Block& block) {
  out << block.hash << " {";
  for (const std::string& entry : block.entries) out << ' ' << entry;
  return out << " }";
}

// The blocks of log's output: "commit HASH" and the entry lines "    1:05 OLD -> NEW".
std::vector<Block> LogBlocks(const std::string& out) {
  static const std::regex entry("    ([1-4]:[0-9A-F]{2}) .* -> .*");
  std::vector<Block> blocks;
  std::smatch match;
  for (const std::string& line : LinesOf(out)) {
    if (line.rfind("commit ", 0) == 0) blocks.push_back({line.substr(7), {}});
    else if (!blocks.empty() && std::regex_match(line, match, entry)) blocks.back().entries.insert(match[1]);
  }
  return blocks;
}

// What git log -p --format="commit %H" shows through the textconv, as log should say it:
// an entry changed where the listing lost one line of it and gained another; with entries
// asked for, the commits whose patch touches one of them (all of them, where a version is
// no table), each with the asked ones that changed.
std::vector<Block> PatchBlocks(const std::string& patch, const std::set<std::string>& asked, std::size_t most) {
  static const std::regex entry("([-+])([1-4]) ([0-9A-F]{2})( .*)?");
  struct Sides {
    std::string hash;
    std::set<std::string> removed, added;
  };
  std::vector<Sides> commits;
  std::smatch match;
  for (const std::string& line : LinesOf(patch)) {
    if (line.rfind("commit ", 0) == 0) commits.push_back({line.substr(7), {}, {}});
    else if (!commits.empty() && std::regex_match(line, match, entry))
      (match[1] == "-" ? commits.back().removed : commits.back().added).insert(match[2].str() + ':' + match[3].str());
  }
  std::vector<Block> blocks;
  for (const Sides& sides : commits) {
    Block block{sides.hash, {}};
    bool touched = asked.empty();
    for (const std::string& name : sides.removed)
      if (sides.added.count(name) != 0 && (asked.empty() || asked.count(name) != 0)) block.entries.insert(name);
    for (const std::string& name : asked) touched = touched || sides.removed.count(name) || sides.added.count(name);
    if (touched && blocks.size() < most) blocks.push_back(block);
  }
  return blocks;
}

class GitLogTest : public GitTest {
 protected:
  void SetUp() override {
    GitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(GitSetup().code, 0);
    // The textconv for the table under its later name too, so that git log -p shows it.
    WriteFile(".gitattributes", ReadFile(".gitattributes") + "ycode.tbl diff=mnemo merge=mnemo\n");
    const std::string jump = WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78);
    WriteFile("mnemo.tbl", DefaultImage());
    Commit("default table");
    WriteFile("mnemo.tbl", jump);
    Commit("jump");
    // The side branch's commit is the later one, so that newest first is one order whether
    // the commits fall in one second or not.
    ASSERT_EQ(Git({"branch", "side"}).code, 0);
    WriteFile("mnemo.tbl", WithEntry(jump, 4, 0x80, "FADD", 0));
    Commit("main names 4:80");
    WriteFile("notes.txt", "not the table\n");
    Commit("notes");
    ASSERT_EQ(Git({"checkout", "-q", "side"}).code, 0);
    WriteFile("mnemo.tbl", WithEntry(jump, 1, 0x0A, "JR", 0x70));
    Commit("side names 1:0A");
    ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
    const RunResult merge = Git({"merge", "-q", "--no-edit", "side"});
    ASSERT_EQ(merge.code, 0) << merge.out << merge.err;
    merged = ReadFile("mnemo.tbl");
    WriteFile("mnemo.tbl", "cut\n");
    Commit("cut short");
    WriteFile("mnemo.tbl", WithEntry(merged, 1, 0x07, "NOP", 0));
    Commit("restored");
    ASSERT_EQ(Run({"mkdir", "tables"}).code, 0);
    ASSERT_EQ(Git({"mv", "mnemo.tbl", TablePath}).code, 0);
    Commit("moved");
    WriteFile(TablePath, WithEntry(WithEntry(merged, 1, 0x07, "NOP", 0), 1, 0x05, "JUMP", 0x78));
    Commit("after the move");
  }

  std::string GitPatch() const {
    const RunResult patch =
        Git({"log", "-p", "--follow", "--diff-merges=first-parent", "--format=commit %H", "--", TablePath});
    EXPECT_EQ(patch.code, 0) << patch.err;
    return patch.out;
  }
  std::string Hash(const std::string& revision) const { return LinesOf(Git({"rev-parse", revision}).out).at(0); }

  std::string merged;
};

struct AgainstPatchCase {
  const char* name;
  std::vector<std::string> arguments;  // after log FILE
  std::set<std::string> asked;         // the entries they name, as 1:05
  std::size_t most;                    // -n
};

void PrintTo(const AgainstPatchCase& given, std::ostream* out) { *out << given.name; }

const AgainstPatchCase AgainstPatchCases[] = {
    {"WholeHistory", {}, {}, SIZE_MAX},
    {"OneEntry", {"1:05"}, {"1:05"}, SIZE_MAX},
    {"EntryWithBlankInLowerCase", {"1 0a"}, {"1:0A"}, SIZE_MAX},
    {"TwoEntries", {"4:80", "1:07"}, {"4:80", "1:07"}, SIZE_MAX},
    {"EntryNoCommitChanged", {"3:00"}, {"3:00"}, SIZE_MAX},
    {"NewestThree", {"-n", "3"}, {}, 3},
    {"NewestTwoOfAnEntry", {"-n", "2", "1:05"}, {"1:05"}, 2},
    {"NoneAsked", {"-n", "0"}, {}, 0},
};

class GitLogAgainstPatchTest : public GitLogTest, public testing::WithParamInterface<AgainstPatchCase> {};

TEST_P(GitLogAgainstPatchTest, SameCommitsAndEntriesAsThePatch) {
  const AgainstPatchCase& given = GetParam();
  std::vector<std::string> arguments = {"log", TablePath};
  arguments.insert(arguments.end(), given.arguments.begin(), given.arguments.end());
  const RunResult log = GitTool(arguments);
  ASSERT_EQ(log.code, 0) << log.err;
  EXPECT_EQ(log.err, "");
  const std::vector<Block> expected = PatchBlocks(GitPatch(), given.asked, given.most);
  EXPECT_EQ(LogBlocks(log.out), expected) << log.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, GitLogAgainstPatchTest, testing::ValuesIn(AgainstPatchCases),
                         [](const testing::TestParamInfo<AgainstPatchCase>& info) { return info.param.name; });

// The history the fixture made, as the patch sees it, so that the comparison above is not
// one of two empty lists.
TEST_F(GitLogTest, ThePatchSeesTheWholeHistory) {
  const std::vector<Block> blocks = PatchBlocks(GitPatch(), {}, SIZE_MAX);
  const std::vector<Block> expected = {
      {Hash("HEAD"), {"1:05"}},
      {Hash("HEAD~1"), {}},                      // moved
      {Hash("HEAD~2"), {}},                      // restored, from no table
      {Hash("HEAD~3"), {}},                      // cut short
      {Hash("HEAD~4"), {"1:0A"}},                // the merge, against main
      {Hash("side"), {"1:0A"}},                  // side names 1:0A
      {Hash("HEAD~4^1~1"), {"4:80"}},            // main names 4:80, below notes
      {Hash("side~1"), {"1:05"}},                // jump
      {Hash("side~2"), {}},                      // default table
  };
  EXPECT_EQ(blocks, expected);
}

struct BlockCase {
  const char* name;
  std::string revision;
  std::vector<std::string> body;  // after the subject's blank line
};

void PrintTo(const BlockCase& given, std::ostream* out) { *out << given.name; }

const BlockCase BlockCases[] = {
    {"EntryChanged", "HEAD", {"    1:05 JMP rel+,rel- -> JUMP rel+,rel-"}},
    {"Moved", "HEAD~1", {"    renamed from mnemo.tbl"}},
    {"TableAgain", "HEAD~2", {"    not a table: 4 bytes -> a table"}},
    {"CutShort", "HEAD~3", {"    a table -> not a table: 4 bytes"}},
    {"Added", "side~2", {"    no file -> a table"}},
    {"NameWithoutOperands", "HEAD~4^1~1", {"    4:80 FP__80 -> FADD"}},
};

class GitLogBlockTest : public GitLogTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(GitLogBlockTest, BlockOfACommit) {
  const BlockCase& given = GetParam();
  const RunResult log = GitTool({"log", TablePath});
  ASSERT_EQ(log.code, 0) << log.err;
  const std::string hash = Hash(given.revision);
  const std::string facts = Git({"log", "-1", "--format=%an <%ae>%n%ai%n%s", hash}).out;
  const std::vector<std::string> fact = LinesOf(facts);
  ASSERT_EQ(fact.size(), 3u);
  std::string block = "commit " + hash + "\nAuthor: " + fact[0] + "\nDate:   " + fact[1] + "\n\n    " + fact[2] + "\n\n";
  for (const std::string& line : given.body) block += line + '\n';
  const std::size_t at = log.out.find("commit " + hash + '\n');
  ASSERT_NE(at, std::string::npos) << log.out;
  EXPECT_EQ(log.out.substr(at, block.size()), block);
  // The block ends there: a blank line before the next one, or the end.
  const std::string after = log.out.substr(at + block.size(), 8);
  EXPECT_TRUE(after.empty() || after == "\ncommit ") << after;
}

INSTANTIATE_TEST_SUITE_P(Cases, GitLogBlockTest, testing::ValuesIn(BlockCases),
                         [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST_F(GitLogTest, MergeNamesItsParents) {
  const RunResult log = GitTool({"log", TablePath, "1:0A"});
  ASSERT_EQ(log.code, 0) << log.err;
  const std::string merge = "commit " + Hash("HEAD~4") + "\nMerge: " + Hash("HEAD~4^1").substr(0, 7) + ' ' +
                            Hash("HEAD~4^2").substr(0, 7) + "\nAuthor: ";
  EXPECT_NE(log.out.find(merge), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("Merge branch 'side'\n\n    1:0A ***_0A -> JR rel+\n"), std::string::npos) << log.out;
}

// A merge whose sides changed the same entry, settled with a form of neither: its block
// says what it changed against the branch it was made on, and git log -p agrees.
TEST_F(GitLogTest, ConflictSettledInTheMerge) {
  const std::string current = ReadFile(TablePath);
  ASSERT_EQ(Git({"checkout", "-q", "-b", "other"}).code, 0);
  WriteFile(TablePath, WithEntry(current, 1, 0x0B, "THEIRS", 0));
  Commit("theirs names 1:0B");
  ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
  WriteFile(TablePath, WithEntry(current, 1, 0x0B, "OURS", 0));
  Commit("ours names 1:0B");
  EXPECT_EQ(Git({"merge", "-q", "--no-edit", "other"}).code, 1);
  WriteFile(TablePath, WithEntry(current, 1, 0x0B, "BOTH", 0));
  Commit("settled");
  const RunResult log = GitTool({"log", "-n", "3", TablePath, "1:0b"});
  ASSERT_EQ(log.code, 0) << log.err;
  EXPECT_EQ(LogBlocks(log.out), PatchBlocks(GitPatch(), {"1:0B"}, 3)) << log.out;
  EXPECT_NE(log.out.find("    settled\n\n    1:0B OURS -> BOTH\n"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("    theirs names 1:0B\n\n    1:0B ***_0B -> THEIRS\n"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("    ours names 1:0B\n\n    1:0B ***_0B -> OURS\n"), std::string::npos) << log.out;
}

// A version that comes back (a change undone and done again) is the same object each time:
// every commit still shows its own change.
TEST_F(GitLogTest, VersionsThatComeBack) {
  const std::string current = ReadFile(TablePath);
  for (int round = 0; round < 3; ++round) {
    WriteFile(TablePath, WithEntry(current, 1, 0x0C, "TEMP", 0));
    Commit("done " + std::to_string(round));
    WriteFile(TablePath, current);
    Commit("undone " + std::to_string(round));
  }
  const RunResult log = GitTool({"log", TablePath});
  ASSERT_EQ(log.code, 0) << log.err;
  const std::vector<Block> blocks = LogBlocks(log.out);
  EXPECT_EQ(blocks, PatchBlocks(GitPatch(), {}, SIZE_MAX)) << log.out;
  ASSERT_GE(blocks.size(), 6u);
  for (std::size_t index = 0; index < 6; ++index) EXPECT_EQ(blocks[index].entries, std::set<std::string>{"1:0C"});
  EXPECT_NE(log.out.find("    undone 0\n\n    1:0C TEMP -> ***_0C\n"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("    done 0\n\n    1:0C ***_0C -> TEMP\n"), std::string::npos) << log.out;
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  int code;
  std::string err;
};

void PrintTo(const RefusalCase& given, std::ostream* out) { *out << given.name; }

const RefusalCase RefusalCases[] = {
    {"NotAnEntry", {"log", TablePath, "1:5"}, 2,
     "mnemo-table: log: not an entry: 1:5 (write table:opcode, as 1:05 or \"1 05\")\nTry 'mnemo-table --help'.\n"},
    {"EntryPastItsTable", {"log", TablePath, "4:7F"}, 2,
     "mnemo-table: log: not an entry: 4:7F (write table:opcode, as 1:05 or \"1 05\")\nTry 'mnemo-table --help'.\n"},
    {"EntryEscaped", {"log", TablePath, "\x1b[2J"}, 2,
     "mnemo-table: log: not an entry: \\x1B[2J (write table:opcode, as 1:05 or \"1 05\")\nTry 'mnemo-table --help'.\n"},
    {"CountNotANumber", {"log", "-n", "few", TablePath}, 2,
     "mnemo-table: log: -n needs a count of commits: few\nTry 'mnemo-table --help'.\n"},
    {"NoFile", {"log"}, 2, "mnemo-table: log: missing argument\nTry 'mnemo-table --help'.\n"},
    {"NeverCommitted", {"log", "other\x1b.tbl"}, 1, "mnemo-table: no commit in git changed other\\x1B.tbl\n"},
    {"DashIsAPath", {"log", "-"}, 1, "mnemo-table: no commit in git changed -\n"},
};

class GitLogRefusalTest : public GitLogTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(GitLogRefusalTest, Refused) {
  const RefusalCase& given = GetParam();
  const RunResult log = GitTool(given.arguments);
  EXPECT_EQ(log.code, given.code);
  EXPECT_EQ(log.out, "");
  EXPECT_EQ(log.err, given.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, GitLogRefusalTest, testing::ValuesIn(RefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(GitLogTest, OutsideARepository) {
  std::vector<std::string> variables = Variables();
  variables.push_back("GIT_DIR=" + home + "/no-repository");
  const RunResult log = RunProgram({ToolPath(), "log", TablePath}, {.directory = directory, .variables = variables});
  EXPECT_EQ(log.code, 1);
  EXPECT_EQ(log.out, "");
  EXPECT_NE(log.err.find("fatal: not a git repository"), std::string::npos) << log.err;
  EXPECT_NE(log.err.find("mnemo-table: cannot read the history of tables/ycode.tbl from git\n"), std::string::npos)
      << log.err;
}

// What a stranger's repository says is shown, never obeyed; a version of any size is named
// by its size, and the versions after it still read right.
TEST_F(GitLogTest, StrangersTextEscapedAndBigVersionMeasured) {
  WriteFile(TablePath, std::string(3 * 1024 * 1024 + 1, 'x'));
  Commit("big \x1b]0;owned\x07 version");
  WriteFile(TablePath, WithEntry(merged, 1, 0x06, "LD", 0));
  ASSERT_EQ(Git({"add", "-A"}).code, 0);
  ASSERT_EQ(Git({"-c", "user.name=Evil\x1b[31m", "commit", "-q", "-m", "back"}).code, 0);
  const RunResult log = GitTool({"log", "-n", "2", TablePath});
  ASSERT_EQ(log.code, 0) << log.err;
  EXPECT_EQ(log.out.find('\x1b'), std::string::npos);
  EXPECT_NE(log.out.find("Author: Evil\\x1B[31m <tables@example.invalid>\n"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("    big \\x1B]0;owned\\x07 version\n\n    a table -> not a table: 3145729 bytes\n"),
            std::string::npos)
      << log.out;
  EXPECT_NE(log.out.find("    back\n\n    not a table: 3145729 bytes -> a table\n"), std::string::npos) << log.out;
}

// A git that answers one of its commands with bytes of the test's choosing, and runs the
// real one for the rest: what git says is checked, not trusted.
struct FalseAnswerCase {
  const char* name;
  const char* command;  // "log" or "cat-file"
  std::string answer;   // "{first}" stands for the first object log asks for
  std::string err;
};

void PrintTo(const FalseAnswerCase& given, std::ostream* out) { *out << given.name; }

// A literal's bytes, NULs among them.
template <std::size_t Size>
std::string Bytes(const char (&text)[Size]) {
  return std::string(text, Size - 1);
}

const std::string NotInForm = ": git's answer is not in the form asked for\n";
const std::string HistoryNotRead = "mnemo-table: cannot read the history of tables/ycode.tbl from git" + NotInForm;
const std::string VersionsNotRead = "mnemo-table: cannot read the versions from git" + NotInForm;

const FalseAnswerCase FalseAnswerCases[] = {
    {"LogWithoutRecords", "log", "no records here\n", HistoryNotRead},
    // Refused at its first field: the rest is not read, and git ends by SIGPIPE.
    {"LogLongWithoutRecords", "log", Bytes("garbage\0") + std::string(1 << 22, 'x'), HistoryNotRead},
    {"LogCutInARecord", "log", std::string("\x01") + std::string(40, 'a') + Bytes("\0parents"), HistoryNotRead},
    {"LogRawEntryNotRaw", "log",
     std::string("\x01") + std::string(40, 'a') + Bytes("\0\0A <a>\0date\0subject\0\n:100644 x\0path\0"),
     HistoryNotRead},
    {"VersionNotTheOneAskedFor", "cat-file", std::string(40, '1') + " blob 4\nabcd\n", VersionsNotRead},
    {"VersionCutShort", "cat-file", "{first} blob 4608\nabc", VersionsNotRead},
    {"VersionWithoutItsEnd", "cat-file", "{first} blob 3\nabcX", VersionsNotRead},
    {"HeaderPastAnyLength", "cat-file", "{first} blob " + std::string(300, '9'), VersionsNotRead},
    {"SizeNotANumber", "cat-file", "{first} blob 12x\n", VersionsNotRead},
};

class GitLogFalseAnswerTest : public GitLogTest, public testing::WithParamInterface<FalseAnswerCase> {};

TEST_P(GitLogFalseAnswerTest, RefusedWithoutAGuess) {
  const FalseAnswerCase& given = GetParam();
  const std::string git = LinesOf(Run({"sh", "-c", "command -v git"}).out).at(0);
  std::string answer = given.answer;
  const std::size_t first = answer.find("{first}");
  if (first != std::string::npos) answer.replace(first, 7, Hash(std::string("HEAD:") + TablePath));
  const std::string stub = home + "/stub";
  ASSERT_EQ(Run({"mkdir", stub}).code, 0);
  std::ofstream(stub + "/answer", std::ios::binary) << answer;
  std::ofstream(stub + "/git") << "#!/bin/sh\nfor argument; do\n  if [ \"$argument\" = " << given.command
                               << " ]; then exec cat " << stub << "/answer; fi\ndone\nexec " << git << " \"$@\"\n";
  ASSERT_EQ(chmod((stub + "/git").c_str(), 0755), 0);
  pathFirst = {stub};
  const RunResult log = GitTool({"log", TablePath});
  EXPECT_EQ(log.code, 1);
  EXPECT_EQ(log.out, "");
  EXPECT_EQ(log.err, given.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, GitLogFalseAnswerTest, testing::ValuesIn(FalseAnswerCases),
                         [](const testing::TestParamInfo<FalseAnswerCase>& info) { return info.param.name; });

}  // namespace
