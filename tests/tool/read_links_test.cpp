// Every file the tool reads by name is opened as its writes are: a link another user made,
// at the name or on the way, is never followed, so root's files do not leak through it;
// a pipe handed down by the shell (<(...), /dev/stdin) and "-" are still read.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/scratch_directory.h"
#include "tool_fixture.h"

namespace {

// Root's own table, which no one else may read; its first name shows wherever it leaks.
const std::string Secret = WithEntry(DefaultImage(), 1, 0x00, "SECRET", 0);

struct ReadCase {
  const char* name;
  std::vector<std::string> arguments;  // {F}: the path through the other user's link
  int code;
  const char* action;  // in "cannot ACTION F"
};

void PrintTo(const ReadCase& value, std::ostream* out) { *out << value.name; }

const ReadCase ReadCases[] = {
    {"Dump", {"dump", "{F}"}, 1, "read"},
    {"Check", {"check", "{F}"}, 2, "read"},
    {"Textconv", {"textconv", "{F}"}, 1, "read"},
    {"DiffOld", {"diff", "{F}", "t.tbl"}, 2, "read"},
    {"DiffNew", {"diff", "t.tbl", "{F}"}, 2, "read"},
    {"Export", {"export", "{F}", "--format", "json", "-o", "out.json"}, 1, "read"},
    {"Map", {"map", "{F}", "-o", "out.html"}, 1, "read"},
    {"MapDiff", {"map", "t.tbl", "--diff", "{F}", "-o", "out.html"}, 1, "read"},
    {"MergeTheirs", {"merge", "t.tbl", "ours.tbl", "{F}"}, 2, "read"},
    {"MergeBase", {"merge", "{F}", "ours.tbl", "t.tbl"}, 2, "read"},
    {"LoadListing", {"load", "{F}", "new.tbl"}, 1, "read"},
    {"Edit", {"edit", "{F}"}, 1, "edit"},
};

struct Placement {
  const char* name;
  const char* path;  // as the command is given it
  // Lays out the other user's link in pub (nobody's directory) to what holds root's table.
  bool (*layout)(const std::string& pub, const std::string& secret);
};

bool LinkAtTheName(const std::string& pub, const std::string& secret) {
  return symlink((secret + "/t.tbl").c_str(), (pub + "/t.tbl").c_str()) == 0 &&
         lchown((pub + "/t.tbl").c_str(), NobodyId, NobodyId) == 0;
}
bool LinkOnTheWay(const std::string& pub, const std::string& secret) {
  return symlink(secret.c_str(), (pub + "/sub").c_str()) == 0 &&
         lchown((pub + "/sub").c_str(), NobodyId, NobodyId) == 0;
}

const Placement Placements[] = {{"AtTheName", "pub/t.tbl", LinkAtTheName},
                                {"OnTheWay", "pub/sub/t.tbl", LinkOnTheWay}};

class ReadLinkTest : public ToolTest,
                     public ::testing::WithParamInterface<std::tuple<ReadCase, Placement>> {};

TEST_P(ReadLinkTest, RootNeverReadsThroughAnotherUsersLink) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  const auto& [command, placement] = GetParam();
  const std::string secret = MakeScratchDirectory("secret");
  ASSERT_NE(secret, "");
  ASSERT_TRUE(
      RunProgram({"sh", "-c", "umask 077 && cat > \"$0\"/t.tbl", secret}, {.input = Secret}).code ==
      0);
  const std::string pub = PathOf("pub");
  ASSERT_EQ(mkdir(pub.c_str(), 0755), 0);
  ASSERT_EQ(chown(pub.c_str(), NobodyId, NobodyId), 0);
  ASSERT_TRUE(placement.layout(pub, secret));
  WriteFile("t.tbl", DefaultImage());
  WriteFile("ours.tbl", DefaultImage());
  std::vector<std::string> arguments = command.arguments;
  for (std::string& argument : arguments)
    if (argument == "{F}") argument = placement.path;
  const RunResult result = Tool(arguments);
  EXPECT_EQ(result.code, command.code);
  EXPECT_EQ(result.err, "mnemo-table: cannot " + std::string(command.action) + " " +
                            placement.path + ": Not following a symbolic link of another user\n");
  EXPECT_EQ(result.out.find("SECRET"), std::string::npos);
  EXPECT_EQ(Names(), (std::set<std::string>{"ours.tbl", "pub", "t.tbl"}));
  EXPECT_EQ(ReadFile("ours.tbl"), DefaultImage());
  RemoveScratchDirectory(secret);
}

INSTANTIATE_TEST_SUITE_P(Commands, ReadLinkTest,
                         ::testing::Combine(::testing::ValuesIn(ReadCases),
                                            ::testing::ValuesIn(Placements)),
                         [](const ::testing::TestParamInfo<std::tuple<ReadCase, Placement>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// What the shell hands down as a name of an open pipe is read, as is standard input.
struct PipeCase {
  const char* name;
  const char* line;  // run by bash with $TOOL, in a directory holding a.tbl and b.tbl
  std::string out;
};

void PrintTo(const PipeCase& value, std::ostream* out) { *out << value.name; }

const std::string Before = DefaultImage();
const std::string After = WithEntry(DefaultImage(), 1, 0x05, "JMP", 0x78);

const PipeCase PipeCases[] = {
    {"DiffOfTwoProcessSubstitutions", "\"$TOOL\" diff <(cat a.tbl) <(cat b.tbl)",
     "1 05  ***_05             ->  JMP     rel+,rel-\n"},
    {"DumpOfDevStdin", "\"$TOOL\" dump /dev/stdin <b.tbl | grep '^1 05 '",
     "1 05 JMP     rel+,rel-\n"},
    {"DumpOfStandardInput", "cat b.tbl | \"$TOOL\" dump - | grep '^1 05 '",
     "1 05 JMP     rel+,rel-\n"},
    {"LoadOfAProcessSubstitution",
     "\"$TOOL\" load <(\"$TOOL\" dump b.tbl) c.tbl && cmp b.tbl c.tbl && echo same", "same\n"},
    {"MergeWithTheirsFromAPipe",
     "cp a.tbl o.tbl && \"$TOOL\" merge a.tbl o.tbl <(cat b.tbl) && cmp b.tbl o.tbl && echo same",
     "same\n"},
};

class PipeReadTest : public ToolTest, public ::testing::WithParamInterface<PipeCase> {};

TEST_P(PipeReadTest, IsRead) {
  WriteFile("a.tbl", Before);
  WriteFile("b.tbl", After);
  const RunResult result =
      RunProgram({"bash", "-c", GetParam().line},
                 {.directory = directory, .variables = {"TOOL=" + ToolPath()}});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeReadTest, ::testing::ValuesIn(PipeCases),
                         [](const ::testing::TestParamInfo<PipeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
