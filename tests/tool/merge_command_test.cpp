// merge BASE OURS THEIRS [%L] [%P]: each side's changes into OURS, conflicts reported and
// kept as ours.
#include <fcntl.h>
#include <sys/stat.h>

#include "tool_fixture.h"

namespace {

// Objects in one file are initialised from top to bottom, so Base has to stay above the images
// built from it.
const std::string Base = DefaultImage();

class MergeTest : public ToolTest {
 protected:
  RunResult Merge(const std::string& ours, const std::string& theirs) {
    WriteFile("base.tbl", Base);
    WriteFile("ours.tbl", ours);
    WriteFile("theirs.tbl", theirs);
    return Tool({"merge", "base.tbl", "ours.tbl", "theirs.tbl"});
  }
  // Fits a run on the three files Merge lays down. The exact set of names also catches a temporary
  // or backup file left behind.
  void ExpectOnlyOursWritten(const std::string& theirs) {
    EXPECT_EQ(ReadFile("base.tbl"), Base);
    EXPECT_EQ(ReadFile("theirs.tbl"), theirs);
    EXPECT_EQ(Names(), (std::set<std::string>{"base.tbl", "ours.tbl", "theirs.tbl"}));
  }
};

TEST_F(MergeTest, ChangesOfBothSidesMergeCleanly) {
  // Both sides carry this change of 2:10, so it must not count as a conflict. Ours alone changes
  // 1:05 and theirs alone 4:80, so the file expected is ours plus 4:80.
  const std::string alike = WithEntry(Base, 2, 0x10, "LDL", 0x10);
  const std::string ours = WithEntry(alike, 1, 0x05, "JMP", 0x78);
  const std::string theirs = WithEntry(alike, 4, 0x80, "FADD", 0x00);
  const RunResult result = Merge(ours, theirs);
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile("ours.tbl"), WithEntry(ours, 4, 0x80, "FADD", 0x00));
  ExpectOnlyOursWritten(theirs);
}

// The sides clash at 1:05 in name and operands, and at 3:3F in the operands alone, 0x00 against
// 0x33. Only theirs changes 4:80, which leaves one change that must still go in beside the
// conflicts.
const std::string ConflictOurs = WithEntry(WithEntry(Base, 1, 0x05, "JUMP", 0x10), 3, 0x3F, "LAST", 0x00);
const std::string ConflictTheirs =
    WithEntry(WithEntry(WithEntry(Base, 1, 0x05, "JP", 0x00), 3, 0x3F, "LAST", 0x33), 4, 0x80, "FADD", 0x00);
const std::string ConflictLines =
    "entry  base              | ours              | theirs\n"
    "1:05   ***_05            | JUMP    byte      | JP\n"
    "3:3F   Std_3F            | LAST              | LAST    word,word\n";

TEST_F(MergeTest, ConflictKeepsOursAndIsReported) {
  const RunResult result = Merge(ConflictOurs, ConflictTheirs);
  // Exit 1 tells of conflicts, yet the file is still written: 4:80 comes from theirs while 1:05
  // and 3:3F stay as ours.
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "mnemo-table: ours.tbl: 2 conflicting entries (ours kept)\n" + ConflictLines);
  EXPECT_EQ(ReadFile("ours.tbl"), WithEntry(ConflictOurs, 4, 0x80, "FADD", 0x00));
  ExpectOnlyOursWritten(ConflictTheirs);
}

// git's %L (the marker size, all digits) and %P (the path merged) may follow, %P alone too;
// the report then names the path and ends with the command that resolves the conflicts.
TEST_F(MergeTest, MarkerSizeAndPathAreTaken) {
  struct Case {
    std::vector<std::string> extra;
    std::string named;
  };
  const Case cases[] = {
      {{"7"}, "ours.tbl"},
      {{"7", "tables/mnemo.tbl"}, "tables/mnemo.tbl"},
      {{"tables/mnemo.tbl"}, "tables/mnemo.tbl"},
      {{"12", "my tables/mnemo.tbl"}, "my tables/mnemo.tbl"},
  };
  for (const Case& each : cases) {
    WriteFile("base.tbl", Base);
    WriteFile("ours.tbl", ConflictOurs);
    WriteFile("theirs.tbl", ConflictTheirs);
    std::vector<std::string> arguments = {"merge", "base.tbl", "ours.tbl", "theirs.tbl"};
    arguments.insert(arguments.end(), each.extra.begin(), each.extra.end());
    const RunResult result = Tool(arguments);
    EXPECT_EQ(result.code, 1) << each.named;
    // Only the command meant for a shell is quoted, since a path with a space would split into two
    // words there. The first line of the report keeps the bare path.
    const std::string quoted = each.named.find(' ') == std::string::npos ? each.named : "'" + each.named + "'";
    const std::string resolve =
        "take --theirs, --ours or --base, for all or for the entries named (1:05):\n"
        "    mnemo-table resolve " +
        quoted + " --theirs && git add " + quoted + "\n";
    // With a marker size alone, as in the first case, no path is given: the report names ours.tbl
    // and has no resolve command.
    EXPECT_EQ(result.err, "mnemo-table: " + each.named + ": 2 conflicting entries (ours kept)\n" + ConflictLines +
                              (each.named == "ours.tbl" ? "" : resolve));
    EXPECT_EQ(ReadFile("ours.tbl"), WithEntry(ConflictOurs, 4, 0x80, "FADD", 0x00));
  }
  EXPECT_EQ(Tool({"merge", "base.tbl", "ours.tbl", "theirs.tbl", "7", "p", "x"}).code, 2);
}

// A merge that changes nothing in OURS leaves the file alone: the same node, bytes and time,
// so that git, make and backups see no change.
TEST_F(MergeTest, UnchangedOursIsLeftAlone) {
  struct Case {
    const char* name;
    std::string ours;
    std::string theirs;
    int code;
  };
  const std::string ours = WithEntry(Base, 1, 0x05, "JMP", 0x78);
  // Three ways to have nothing to write: only ours changed, both made the same change, or each
  // change of theirs conflicts. The last leaves out the 4:80 entry of ConflictTheirs, which would
  // have to be written, and still exits 1.
  const Case cases[] = {
      {"theirs as the base", ours, Base, 0},
      {"theirs as ours", ours, ours, 0},
      {"only conflicts", ConflictOurs, WithEntry(WithEntry(Base, 1, 0x05, "JP", 0x00), 3, 0x3F, "LAST", 0x33), 1},
  };
  for (const Case& each : cases) {
    WriteFile("base.tbl", Base);
    WriteFile("ours.tbl", each.ours);
    WriteFile("theirs.tbl", each.theirs);
    // The times are set far back because a file rewritten just after it was made could otherwise
    // carry the same time and pass.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, PathOf("ours.tbl").c_str(), past, 0), 0);
    struct stat before, after;
    ASSERT_EQ(stat(PathOf("ours.tbl").c_str(), &before), 0);
    const RunResult result = Tool({"merge", "base.tbl", "ours.tbl", "theirs.tbl"});
    EXPECT_EQ(result.code, each.code) << each.name << ": " << result.err;
    ASSERT_EQ(stat(PathOf("ours.tbl").c_str(), &after), 0);
    // A new file renamed into place would change the inode, and a write in place the modification
    // time, so both are compared.
    EXPECT_EQ(after.st_ino, before.st_ino) << each.name;
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << each.name;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << each.name;
    EXPECT_EQ(ReadFile("ours.tbl"), each.ours) << each.name;
  }
}

TEST_F(MergeTest, TroubleWritesNothing) {
  const std::string ours = WithEntry(Base, 1, 0x05, "JMP", 0x78);
  WriteFile("base.tbl", Base);
  WriteFile("ours.tbl", ours);
  WriteFile("short.tbl", PatternImage(3, 4000));
  // This test never writes theirs.tbl, so reading it fails. Trouble exits 2, apart from the 1 of
  // conflicts.
  const RunResult missing = Tool({"merge", "base.tbl", "ours.tbl", "theirs.tbl"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mnemo-table: cannot read theirs.tbl: No such file or directory\n");
  const RunResult shortBase = Tool({"merge", "short.tbl", "ours.tbl", "base.tbl"});
  EXPECT_EQ(shortBase.code, 2);
  EXPECT_EQ(shortBase.err, "mnemo-table: short.tbl: not a table (4000 bytes; a table has 4608)\n");
  EXPECT_EQ(ReadFile("ours.tbl"), ours);
}

}  // namespace
