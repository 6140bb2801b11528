// merge BASE OURS THEIRS: each side's changes into OURS, conflicts told and kept as ours.
#include "tool_fixture.h"

namespace {

const std::string Base = DefaultImage();

class MergeTest : public ToolTest {
 protected:
  RunResult Merge(const std::string& ours, const std::string& theirs) {
    WriteFile("base.tbl", Base);
    WriteFile("ours.tbl", ours);
    WriteFile("theirs.tbl", theirs);
    return Tool({"merge", "base.tbl", "ours.tbl", "theirs.tbl"});
  }
  void ExpectOnlyOursWritten(const std::string& theirs) {
    EXPECT_EQ(ReadFile("base.tbl"), Base);
    EXPECT_EQ(ReadFile("theirs.tbl"), theirs);
    EXPECT_EQ(Names(), (std::set<std::string>{"base.tbl", "ours.tbl", "theirs.tbl"}));
  }
};

TEST_F(MergeTest, ChangesOfBothSidesMergeCleanly) {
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

TEST_F(MergeTest, ConflictKeepsOursAndIsPrinted) {
  const std::string ours = WithEntry(WithEntry(Base, 1, 0x05, "JUMP", 0x10), 3, 0x3F, "LAST", 0x00);
  const std::string theirs = WithEntry(WithEntry(WithEntry(Base, 1, 0x05, "JP", 0x00), 3, 0x3F, "LAST", 0x33), 4, 0x80,
                                       "FADD", 0x00);
  const RunResult result = Merge(ours, theirs);
  EXPECT_EQ(result.code, 1);
  EXPECT_EQ(result.out,
            "1 05  ***_05            | JUMP    byte      | JP\n"
            "3 3F  Std_3F            | LAST              | LAST    word,word\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile("ours.tbl"), WithEntry(ours, 4, 0x80, "FADD", 0x00));
  ExpectOnlyOursWritten(theirs);
}

TEST_F(MergeTest, TroubleWritesNothing) {
  const std::string ours = WithEntry(Base, 1, 0x05, "JMP", 0x78);
  WriteFile("base.tbl", Base);
  WriteFile("ours.tbl", ours);
  WriteFile("short.tbl", PatternImage(3, 4000));
  const RunResult missing = Tool({"merge", "base.tbl", "ours.tbl", "theirs.tbl"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mnemo-table: cannot read theirs.tbl: No such file or directory\n");
  const RunResult shortBase = Tool({"merge", "short.tbl", "ours.tbl", "base.tbl"});
  EXPECT_EQ(shortBase.code, 2);
  EXPECT_EQ(shortBase.err, "mnemo-table: short.tbl is not a table: 4000 bytes, a table has 4608\n");
  EXPECT_EQ(ReadFile("ours.tbl"), ours);
}

}  // namespace
