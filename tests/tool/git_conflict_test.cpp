// Conflicting entries in a merge, a rebase and a cherry-pick: the driver's report on
// stderr, conflicts listing them from git's index, resolve taking a side per entry, and the
// commit that follows holding exactly the lines expected.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "git_fixture.h"
#include "tests/support/child_process.h"

namespace {

const std::string Base = DefaultImage();
// The other branch: first a change far from ours, then one that meets ours.
const std::string TheirFar = WithEntry(Base, 3, 0x00, "ABS", 0x00);
const std::string TheirNear =
    WithEntry(WithEntry(WithEntry(TheirFar, 1, 0x05, "JP", 0x00), 2, 0x10, "LDX", 0x10), 4, 0x80, "FADD", 0x00);
const std::string Ours = WithEntry(WithEntry(Base, 1, 0x05, "JUMP", 0x10), 2, 0x10, "LDY", 0x30);

const std::string Lines =
    "entry  base              | ours              | theirs\n"
    "1:05   ***_05            | JUMP    byte      | JP\n"
    "2:10   LYC_10            | LDY     word      | LDX     byte\n";
const std::string Commands =
    "take --theirs, --ours or --base, for all or for the entries named (1:05):\n"
    "    mnemo-table resolve mnemo.tbl --theirs && git add mnemo.tbl\n";
const std::string StateHeader =
    "entry  state   base              | ours              | theirs            | now\n";
const std::string MergedAsTheirs =
    WithEntry(WithEntry(Ours, 3, 0x00, "ABS", 0x00), 4, 0x80, "FADD", 0x00);

// A conflicts line of one entry: its state and what the file holds.
std::string StateLine(const std::string& entry, const std::string& state, const std::string& now) {
  const std::string sides = entry == "1:05"
                                ? "***_05            | JUMP    byte      | JP                | "
                                : "LYC_10            | LDY     word      | LDX     byte      | ";
  std::string head = entry + "   " + state;
  head.resize(15, ' ');
  return head + sides + now + "\n";
}
const std::string BothOpen = StateHeader + StateLine("1:05", "open", "JUMP    byte") +
                             StateLine("2:10", "open", "LDY     word");

class GitConflictTest : public GitTest {
 protected:
  void SetUp() override {
    GitTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(GitSetup().code, 0);
    if (!folder.empty()) std::filesystem::create_directory(PathOf(folder));
    const std::string table = folder.empty() ? "mnemo.tbl" : folder + "/mnemo.tbl";
    WriteFile(table, Base);
    Commit("default table");
    ASSERT_EQ(Git({"checkout", "-q", "-b", "other"}).code, 0);
    WriteFile(table, TheirFar);
    Commit("their far change");
    WriteFile(table, TheirNear);
    Commit("their near change");
    ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
    WriteFile(table, Ours);
    Commit("our change");
  }

  std::string folder;  // where the table is, from the top of the work tree

  std::string Abbreviated(const std::string& revision) const {
    return Git({"rev-parse", revision}).out.substr(0, 7);
  }

  // The git command stops at the conflict: its stderr holds the driver's report, naming the
  // sides as the driver learns them; conflicts then lists them open, the sides as git tells
  // them once it has stopped.
  void ExpectConflict(const std::vector<std::string>& command, const std::string& driverSides,
                      const std::string& sides) const {
    const RunResult stopped = Git(command);
    EXPECT_NE(stopped.code, 0);
    const std::string report = "mnemo-table: mnemo.tbl: 2 conflicting entries (ours kept)\n" +
                               driverSides + "\n" + Lines + Commands;
    EXPECT_NE(stopped.err.find(report), std::string::npos) << stopped.out << stopped.err;
    EXPECT_EQ(Git({"diff", "--name-only", "--diff-filter=U"}).out, "mnemo.tbl\n");
    ExpectListed("mnemo.tbl: 2 conflicting entries, 2 open\n" + sides + "\n" + BothOpen + Commands,
                 1);
  }

  void ExpectListed(const std::string& out, int code) const {
    const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
    EXPECT_EQ(listed.code, code) << listed.err;
    EXPECT_EQ(listed.out, out);
  }

  void ExpectOpen(const std::string& out) const {
    const RunResult listed = GitTool({"conflicts", "--open", "mnemo.tbl"});
    EXPECT_EQ(listed.code, out.empty() ? 0 : 1) << listed.err;
    EXPECT_EQ(listed.out, out);
  }

  void Resolve(const std::vector<std::string>& arguments, const std::string& said) const {
    std::vector<std::string> argv = {"resolve", "mnemo.tbl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const RunResult result = GitTool(argv);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, said);
  }

  std::vector<std::string> CommitDiff(const std::string& from, const std::string& to) const {
    const RunResult diff = Git({"diff", from, to});
    EXPECT_EQ(diff.code, 0) << diff.err;
    return ChangedLines(diff.out);
  }
};

const std::string MergeSides = "ours = main (HEAD), theirs = other";
const std::string AllSettled = "all settled: git add mnemo.tbl\n";

TEST_F(GitConflictTest, MergeThenOneEntryTakenFromTheirs) {
  ExpectConflict({"merge", "--no-edit", "other"}, MergeSides, MergeSides);
  Resolve({"--theirs"}, "mnemo.tbl: 2 of 2 conflicting entries taken from theirs; " + AllSettled);
  ExpectOpen("");
  // git checkout -m merges again after a resolve: every entry is open again.
  ASSERT_EQ(Git({"checkout", "-m", "mnemo.tbl"}).code, 0);
  EXPECT_EQ(ReadFile("mnemo.tbl"), MergedAsTheirs);
  ExpectOpen("1:05\n2:10\n");

  Resolve({"--theirs", "1:05"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from theirs; 1 open: 2:10\n");
  ExpectListed("mnemo.tbl: 2 conflicting entries, 1 open\n" + MergeSides + "\n" + StateHeader +
                   StateLine("1:05", "theirs", "JP") + StateLine("2:10", "open", "LDY     word") +
                   "take --theirs, --ours or --base, for all or for the entries named (2:10):\n"
                   "    mnemo-table resolve mnemo.tbl --theirs 2:10 && git add mnemo.tbl\n",
               1);
  ExpectOpen("2:10\n");
  // Settled as ours: the file holds what it held, and the entry is no longer open.
  Resolve({"--ours", "2:10"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from ours; " + AllSettled);
  ExpectListed("mnemo.tbl: 2 conflicting entries, all settled\n" + MergeSides + "\n" + StateHeader +
                   StateLine("1:05", "theirs", "JP") + StateLine("2:10", "ours", "LDY     word") +
                   AllSettled,
               0);
  ExpectOpen("");
  ASSERT_EQ(Git({"add", "mnemo.tbl"}).code, 0);
  const RunResult commit = Git({"commit", "-q", "--no-edit"});
  ASSERT_EQ(commit.code, 0) << commit.err;
  EXPECT_EQ(CommitDiff("HEAD^1", "HEAD"), (std::vector<std::string>{"-1 05 JUMP    byte", "+1 05 JP", "-3 00 Std_00",
                                                                    "+3 00 ABS", "-4 80 FP__80", "+4 80 FADD"}));
}

// In a rebase, ours is the branch rebased onto and theirs the commit replayed.
TEST_F(GitConflictTest, RebaseTakesTheReplayedCommit) {
  ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
  const std::string sides = "ours = the upstream you are rebasing onto (" + Abbreviated("main") +
                            "), theirs = your commit " + Abbreviated("other") +
                            " \"their near change\"";
  ExpectConflict({"rebase", "main"}, sides, sides);
  Resolve({"--theirs", "2:10"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from theirs; 1 open: 1:05\n");
  ExpectOpen("1:05\n");
  Resolve({"--theirs"}, "mnemo.tbl: 2 of 2 conflicting entries taken from theirs; " + AllSettled);
  ExpectListed("mnemo.tbl: 2 conflicting entries, all settled\n" + sides + "\n" + StateHeader +
                   StateLine("1:05", "theirs", "JP") + StateLine("2:10", "theirs", "LDX     byte") +
                   AllSettled,
               0);
  ASSERT_EQ(Git({"add", "mnemo.tbl"}).code, 0);
  const RunResult done = Git({"rebase", "--continue"});
  ASSERT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(Git({"log", "--format=%s", "main..HEAD"}).out, "their near change\ntheir far change\n");
  EXPECT_EQ(CommitDiff("HEAD^", "HEAD"),
            (std::vector<std::string>{"-1 05 JUMP    byte", "+1 05 JP", "-2 10 LDY     word", "+2 10 LDX     byte",
                                      "-4 80 FP__80", "+4 80 FADD"}));
}

// A cherry-pick brings only the picked commit's changes: the entry its parent changed stays
// (git checkout --theirs would bring it in). Sides taken per entry, one resolve after another.
// git tells the driver nothing of a cherry-pick; once it has stopped, it tells the commit.
TEST_F(GitConflictTest, CherryPickTakesASidePerEntry) {
  ExpectConflict({"cherry-pick", "other"}, "ours = main (HEAD), theirs = the other side",
                 "ours = main (HEAD), theirs = the picked commit " + Abbreviated("other") +
                     " \"their near change\"");
  Resolve({"--theirs", "2:10"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from theirs; 1 open: 1:05\n");
  ExpectOpen("1:05\n");
  Resolve({"--base", "1:05"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from base; " + AllSettled);
  ExpectOpen("");
  ASSERT_EQ(Git({"add", "mnemo.tbl"}).code, 0);
  const RunResult done = Git({"cherry-pick", "--continue"});
  ASSERT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(CommitDiff("HEAD^", "HEAD"),
            (std::vector<std::string>{"-1 05 JUMP    byte", "+1 05 ***_05", "-2 10 LDY     word", "+2 10 LDX     byte",
                                      "-4 80 FP__80", "+4 80 FADD"}));
}

// A revert stopped at a conflict: theirs is the reverted commit's parent.
TEST_F(GitConflictTest, RevertNamesTheRevertedCommit) {
  ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
  WriteFile("mnemo.tbl", WithEntry(TheirNear, 1, 0x05, "JPX", 0x00));
  Commit("their last change");
  const RunResult stopped = Git({"revert", "--no-edit", "HEAD^"});
  EXPECT_NE(stopped.code, 0);
  const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
  EXPECT_EQ(listed.code, 1) << listed.err;
  EXPECT_NE(listed.out.find("\nours = other (HEAD), theirs = the revert of " +
                            Abbreviated("HEAD^") + " \"their near change\"\n"),
            std::string::npos)
      << listed.out;
}

// On a detached HEAD ours is the commit; theirs the branch as git handed it to the driver,
// and as a ref at MERGE_HEAD once git has stopped.
TEST_F(GitConflictTest, DetachedMergeNamesTheCommit) {
  ASSERT_EQ(Git({"checkout", "-q", "--detach", "main"}).code, 0);
  const std::string sides = "ours = HEAD (detached at " + Abbreviated("main") + "), theirs = other";
  ExpectConflict({"merge", "--no-edit", "other"}, sides, sides);
}

// Where an entry stands comes from what the file holds: ours is open until resolve settles
// it; theirs, base or anything else holds a choice made, by resolve or by hand.
TEST_F(GitConflictTest, StateFollowsWhatTheFileHolds) {
  struct Case {
    const char* title;
    const char* name;  // of 1:05, written by hand after the merge stopped; nullptr: left
    unsigned char operands;
    std::vector<std::string> resolve;
    std::string line;  // of 1:05
  };
  const Case cases[] = {
      {"left as merged", nullptr, 0, {}, StateLine("1:05", "open", "JUMP    byte")},
      {"taken from ours by resolve",
       nullptr,
       0,
       {"--ours", "1 05"},
       StateLine("1:05", "ours", "JUMP    byte")},
      {"theirs written by hand", "JP", 0x00, {}, StateLine("1:05", "theirs", "JP")},
      {"base written by hand", "***_05", 0x00, {}, StateLine("1:05", "base", "***_05")},
      {"something else written", "JMPX", 0x20, {}, StateLine("1:05", "edited", "JMPX    Dwrd")},
  };
  EXPECT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  for (const Case& c : cases) {
    ASSERT_EQ(Git({"checkout", "-m", "mnemo.tbl"}).code, 0) << c.title;
    if (c.name != nullptr)
      WriteFile("mnemo.tbl", WithEntry(ReadFile("mnemo.tbl"), 1, 0x05, c.name, c.operands));
    if (!c.resolve.empty()) {
      ASSERT_EQ(GitTool({"resolve", "mnemo.tbl", c.resolve[0], c.resolve[1]}).code, 0) << c.title;
    }
    const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
    EXPECT_EQ(listed.code, 1) << c.title;
    EXPECT_NE(listed.out.find("\n" + c.line + StateLine("2:10", "open", "LDY     word")),
              std::string::npos)
        << c.title << "\n"
        << listed.out;
    const std::string open = c.line.find("open") != std::string::npos ? "1:05\n2:10\n" : "2:10\n";
    EXPECT_EQ(GitTool({"conflicts", "--open", "mnemo.tbl"}).out, open) << c.title;
  }
}

// A file that is gone or no table is shown as the merge left it, with a warning; resolve
// writes it whole again.
TEST_F(GitConflictTest, FileThatIsNoTableIsShownAsMerged) {
  EXPECT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  for (const std::string& held : {std::string("<missing>"), std::string("short")}) {
    ASSERT_EQ(Git({"checkout", "-m", "mnemo.tbl"}).code, 0);
    if (held == "<missing>") {
      std::filesystem::remove(PathOf("mnemo.tbl"));
    } else {
      WriteFile("mnemo.tbl", held);
    }
    const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
    EXPECT_EQ(listed.code, 1);
    EXPECT_NE(listed.out.find(BothOpen), std::string::npos) << listed.out;
    // Missing, it cannot be read; there, it is no table, in the words of every command.
    const std::string why = held == "<missing>" ? "cannot read mnemo.tbl"
                                                : "mnemo.tbl: not a table (5 bytes; a table has 4608)";
    EXPECT_EQ(listed.err.rfind("mnemo-table: warning: " + why, 0), 0u) << listed.err;
    EXPECT_NE(listed.err.find("; its entries are shown as the merge left them\n"),
              std::string::npos);
    const RunResult resolved = GitTool({"resolve", "mnemo.tbl", "--theirs", "1:05"});
    if (held == "<missing>") {
      EXPECT_EQ(resolved.code, 0) << resolved.err;
      EXPECT_EQ(resolved.out,
                "mnemo.tbl: 1 of 2 conflicting entries taken from theirs; 1 open: 2:10\n");
      EXPECT_EQ(ReadFile("mnemo.tbl"), WithEntry(MergedAsTheirs, 1, 0x05, "JP", 0x00));
    } else {
      // What is there but no table is not written over.
      EXPECT_EQ(resolved.code, 2);
      EXPECT_EQ(resolved.err, "mnemo-table: " + why + "\n");
      EXPECT_EQ(ReadFile("mnemo.tbl"), held);
    }
  }
}

// The record of settled entries lives in the git directory while the table is unmerged: a
// new merge of the table drops it, and so does the first look once the table is merged.
TEST_F(GitConflictTest, RecordGoesWithTheConflict) {
  const std::string record = PathOf(".git/mnemo-table-settled");
  EXPECT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  Resolve({"--ours", "1:05"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from ours; 1 open: 2:10\n");
  EXPECT_TRUE(std::filesystem::exists(record));
  ASSERT_EQ(Git({"merge", "--abort"}).code, 0);
  // The same merge again: the same versions, yet nothing settled.
  EXPECT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  EXPECT_FALSE(std::filesystem::exists(record));
  ExpectOpen("1:05\n2:10\n");
  Resolve({"--ours", "1:05"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from ours; 1 open: 2:10\n");
  ASSERT_EQ(Git({"add", "mnemo.tbl"}).code, 0);
  const RunResult after = GitTool({"conflicts", "mnemo.tbl"});
  EXPECT_EQ(after.code, 2);
  EXPECT_EQ(after.err,
            "mnemo-table: mnemo.tbl is not unmerged in git: no conflict to show or resolve\n");
  EXPECT_FALSE(std::filesystem::exists(record));
}

// The git directory may be anyone's: a record that is no record is ignored, and a link of
// another user at the record's name is not written through.
TEST_F(GitConflictTest, HostileRecordIsNotTrusted) {
  const std::string record = PathOf(".git/mnemo-table-settled");
  EXPECT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  // Lines of other versions, of no entry, of bytes that are no record.
  const std::string none(40, '0');
  WriteFile(".git/mnemo-table-settled", none + ' ' + none + ' ' + none +
                                            " 6D6E656D6F2E74626C 1:05\n" +
                                            "garbage 1:05,2:10\n\x1B[2J\n" + none + " 1:05");
  ExpectOpen("1:05\n2:10\n");
  std::filesystem::remove(record);
  WriteFile("victim", "untouched");
  std::filesystem::create_symlink(PathOf("victim"), record);
  ASSERT_EQ(lchown(record.c_str(), NobodyId, NobodyId), 0);
  const RunResult resolved = GitTool({"resolve", "mnemo.tbl", "--ours", "1:05"});
  EXPECT_EQ(resolved.code, 0) << resolved.err;
  EXPECT_NE(resolved.err.find("cannot write .git/mnemo-table-settled"), std::string::npos)
      << resolved.err;
  EXPECT_EQ(ReadFile("victim"), "untouched");
  EXPECT_TRUE(std::filesystem::is_symlink(record));
  // The resolve was not recorded. A FIFO is read as no file at all, record or git's state,
  // and nothing waits on it.
  std::filesystem::remove(record);
  ASSERT_EQ(mkfifo(record.c_str(), 0644), 0);
  std::filesystem::remove(PathOf(".git/MERGE_HEAD"));
  ASSERT_EQ(mkfifo(PathOf(".git/MERGE_HEAD").c_str(), 0644), 0);
  const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
  EXPECT_EQ(listed.code, 1) << listed.err;
  EXPECT_NE(listed.out.find("\nours = main (HEAD), theirs = the other side\n" + BothOpen),
            std::string::npos)
      << listed.out;
  std::filesystem::remove(PathOf(".git/MERGE_HEAD"));
}

// What git tells of a commit is shown with its control bytes escaped.
TEST_F(GitConflictTest, SubjectIsEscaped) {
  ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
  WriteFile("mnemo.tbl", WithEntry(TheirNear, 1, 0x05, "JPX", 0x00));
  ASSERT_EQ(Git({"commit", "-q", "-am", "clear \x1B[2J screen"}).code, 0);
  ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
  EXPECT_NE(Git({"cherry-pick", "other"}).code, 0);
  const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
  EXPECT_NE(listed.out.find("theirs = the picked commit " + Abbreviated("other") +
                            " \"clear \\x1B[2J screen\"\n"),
            std::string::npos)
      << listed.out;
  EXPECT_EQ(listed.out.find('\x1B'), std::string::npos);
}

// A clone without the drivers gets git's binary conflict; git-setup and git checkout -m
// then merge it entry by entry.
TEST_F(GitConflictTest, WithoutDriversSetupAndMergeAgain) {
  ASSERT_EQ(Git({"config", "--remove-section", "merge.mnemo"}).code, 0);
  const RunResult merge = Git({"merge", "--no-edit", "other"});
  EXPECT_NE(merge.code, 0);
  EXPECT_EQ(ReadFile("mnemo.tbl"), Ours);
  const std::string listed =
      "mnemo.tbl: 2 conflicting entries, 2 open\n" + MergeSides + "\n" + BothOpen + Commands;
  EXPECT_EQ(GitTool({"conflicts", "mnemo.tbl"}).out,
            listed +
                "git has no entry-by-entry merge for mnemo.tbl here: after mnemo-table git-setup, "
                "git checkout -m "
                "mnemo.tbl merges it so\n");
  ASSERT_EQ(GitSetup().code, 0);
  ASSERT_EQ(Git({"checkout", "-m", "mnemo.tbl"}).code, 0);
  EXPECT_EQ(ReadFile("mnemo.tbl"), MergedAsTheirs);
  EXPECT_EQ(GitTool({"conflicts", "mnemo.tbl"}).out, listed);
}

TEST_F(GitConflictTest, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  const Case beforeMerge[] = {
      {{"conflicts", "mnemo.tbl"},
       2,
       "mnemo-table: mnemo.tbl is not unmerged in git: no conflict to show or resolve\n"},
      {{"resolve", "mnemo.tbl", "--ours"},
       2,
       "mnemo-table: mnemo.tbl is not unmerged in git: no conflict to show or resolve\n"},
  };
  for (const Case& each : beforeMerge) {
    const RunResult result = GitTool(each.arguments);
    EXPECT_EQ(result.code, each.code) << each.message;
    EXPECT_EQ(result.err, each.message);
  }
  EXPECT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  const std::string merged = ReadFile("mnemo.tbl");
  const std::string TryHelp = "Try 'mnemo-table --help'.\n";
  const Case cases[] = {
      {{"resolve", "mnemo.tbl"},
       2,
       "mnemo-table: resolve: name one side: --ours, --theirs or --base\n" + TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "--theirs"},
       2,
       "mnemo-table: resolve: name one side: --ours, --theirs or --base\n" + TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "5:00"},
       2,
       "mnemo-table: resolve: not an entry: 5:00 (write table:opcode, as 1:05 or \"1 05\")\n" +
           TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "4:7F"},
       2,
       "mnemo-table: resolve: not an entry: 4:7F (write table:opcode, as 1:05 or \"1 05\")\n" +
           TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "4:80"},
       2,
       "mnemo-table: 4:80 is no conflicting entry of mnemo.tbl\n"},
      {{"conflicts", "nothing.tbl"},
       2,
       "mnemo-table: nothing.tbl is not unmerged in git: no conflict to show or resolve\n"},
  };
  for (const Case& each : cases) {
    const RunResult result = GitTool(each.arguments);
    EXPECT_EQ(result.code, each.code) << each.message;
    EXPECT_EQ(result.err, each.message);
    EXPECT_EQ(ReadFile("mnemo.tbl"), merged);
  }
}

// A table deleted on one side has no entries to merge; the message says what git offers.
TEST_F(GitConflictTest, DeletedOnOneSideIsNamed) {
  ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
  ASSERT_EQ(Git({"rm", "-q", "mnemo.tbl"}).code, 0);
  ASSERT_EQ(Git({"commit", "-q", "-m", "table gone"}).code, 0);
  ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
  EXPECT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
  EXPECT_EQ(listed.code, 2);
  EXPECT_EQ(listed.err,
            "mnemo-table: mnemo.tbl was deleted on one side (git has no theirs version): keep it with git add "
            "mnemo.tbl, or delete it with git rm mnemo.tbl\n");
  EXPECT_EQ(ReadFile("mnemo.tbl"), Ours);
}

// A side that is no table cannot be merged entry by entry: git's conflict is the whole file,
// and the driver and conflicts say which version is at fault.
TEST_F(GitConflictTest, SideThatIsNoTable) {
  ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
  WriteFile("mnemo.tbl", "");
  Commit("table emptied");
  ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
  const RunResult merge = Git({"merge", "--no-edit", "other"});
  EXPECT_NE(merge.code, 0);
  EXPECT_NE(merge.err.find(": not a table (0 bytes; a table has 4608)\n"
                           "mnemo-table: mnemo.tbl: not merged entry by entry; the file holds ours\n"),
            std::string::npos)
      << merge.err;
  EXPECT_EQ(ReadFile("mnemo.tbl"), Ours);
  const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
  EXPECT_EQ(listed.code, 2);
  EXPECT_EQ(listed.err, "mnemo-table: mnemo.tbl (theirs): not a table (0 bytes; a table has 4608)\n");
}

// The report names the path from the top, quoted for the shell; conflicts and resolve take
// the path from where they run.
class GitConflictInFolderTest : public GitConflictTest {
 protected:
  void SetUp() override {
    folder = "my tables";
    GitConflictTest::SetUp();
  }
};

TEST_F(GitConflictInFolderTest, PathFromTheTopAndFromTheFolder) {
  const RunResult stopped = Git({"merge", "--no-edit", "other"});
  EXPECT_NE(stopped.code, 0);
  EXPECT_NE(
      stopped.err.find("mnemo-table: my tables/mnemo.tbl: 2 conflicting entries (ours kept)\n" +
                       MergeSides + "\n" + Lines +
                       "take --theirs, --ours or --base, for all or for the entries named (1:05):\n"
                       "    mnemo-table resolve 'my tables/mnemo.tbl' --theirs && git add 'my "
                       "tables/mnemo.tbl'\n"),
      std::string::npos)
      << stopped.err;
  const RunResult listed =
      RunProgram({ToolPath(), "conflicts", "mnemo.tbl"}, {.directory = PathOf(folder), .variables = Variables()});
  EXPECT_EQ(listed.code, 1) << listed.err;
  EXPECT_EQ(listed.out,
            "mnemo.tbl: 2 conflicting entries, 2 open\n" + MergeSides + "\n" + BothOpen + Commands);
  const RunResult resolved = GitTool({"resolve", "my tables/mnemo.tbl", "--ours", "2:10"});
  EXPECT_EQ(resolved.code, 0) << resolved.err;
  EXPECT_EQ(ReadFile("my tables/mnemo.tbl"), WithEntry(WithEntry(Ours, 3, 0x00, "ABS", 0x00), 4, 0x80, "FADD", 0x00));
}

// A path a branch can bring in, with bytes a terminal obeys: every stream names it escaped,
// and the command offered for pasting, pasted, resolves that very file.
class GitConflictInHostileFolderTest : public GitConflictTest {
 protected:
  void SetUp() override {
    folder = "x\x1b]2;OWNED\x07\x1b[2J";
    GitConflictTest::SetUp();
  }
};

// Only printable ASCII and line ends: no C0 or C1 byte, nor one a terminal could take for one.
bool PlainText(const std::string& text) {
  for (const char byte : text)
    if (byte != '\n' && (byte < 0x20 || byte > 0x7E)) return false;
  return true;
}

TEST_F(GitConflictInHostileFolderTest, NoStreamCarriesTheRawPath) {
  const std::string shown = "x\\x1B]2;OWNED\\x07\\x1B[2J/mnemo.tbl";
  const std::string pasted = "$'x\\x1B]2;OWNED\\x07\\x1B[2J/mnemo.tbl'";
  const std::string path = folder + "/mnemo.tbl";
  const RunResult stopped = Git({"merge", "--no-edit", "other"});
  EXPECT_NE(stopped.code, 0);
  const std::string hint = "    mnemo-table resolve " + pasted + " --theirs && git add " + pasted + "\n";
  EXPECT_NE(stopped.err.find("mnemo-table: " + shown + ": 2 conflicting entries (ours kept)\n" + MergeSides + "\n" + Lines +
                             "take --theirs, --ours or --base, for all or for the entries named (1:05):\n" + hint),
            std::string::npos)
      << stopped.err;
  EXPECT_TRUE(PlainText(stopped.err.substr(stopped.err.find("mnemo-table: ")))) << stopped.err;
  const RunResult listed = GitTool({"conflicts", path});
  EXPECT_EQ(listed.code, 1);
  EXPECT_EQ(listed.out, shown + ": 2 conflicting entries, 2 open\n" + MergeSides + "\n" + BothOpen +
                            "take --theirs, --ours or --base, for all or for the entries named (1:05):\n" + hint);
  EXPECT_TRUE(PlainText(listed.out + listed.err)) << listed.out << listed.err;
  const RunResult wrong = GitTool({"resolve", path, "--ours", "3:00"});
  EXPECT_EQ(wrong.code, 2);
  EXPECT_EQ(wrong.err, "mnemo-table: 3:00 is no conflicting entry of " + shown + "\n");
  const RunResult notUnmerged = GitTool({"conflicts", folder + "/\x1b[31mother.tbl"});
  EXPECT_EQ(notUnmerged.err,
            "mnemo-table: x\\x1B]2;OWNED\\x07\\x1B[2J/\\x1B[31mother.tbl is not unmerged in git: no conflict to show or "
            "resolve\n");
  // The hint pasted into a shell runs exactly that command.
  const RunResult pastedRun = Run({"bash", "-c", hint});
  EXPECT_EQ(pastedRun.code, 0) << pastedRun.err;
  EXPECT_EQ(pastedRun.out, shown + ": 2 of 2 conflicting entries taken from theirs; all settled: git add " +
                               pasted + "\n");
  EXPECT_TRUE(PlainText(pastedRun.out + pastedRun.err)) << pastedRun.out << pastedRun.err;
  EXPECT_EQ(Git({"diff", "--name-only", "--diff-filter=U"}).out, "");
  EXPECT_EQ(ReadFile(path), WithEntry(TheirNear, 2, 0x10, "LDX", 0x10));
}

// What stands in the file to be resolved must be a table too: a listing saved over it is
// neither read as one nor written over.
TEST_F(GitConflictTest, ResolveRefusesAFileThatIsNoTable) {
  ASSERT_NE(Git({"merge", "--no-edit", "other"}).code, 0);
  const std::string listing = ListingOf(Ours);
  WriteFile("mnemo.tbl", listing);
  const std::string notATable = "mnemo.tbl: not a table (" + std::to_string(listing.size()) +
                                " bytes; a table has 4608): it reads as a listing, so mnemo-table load "
                                "mnemo.tbl FILE makes a table of it";
  const RunResult refused = GitTool({"resolve", "mnemo.tbl", "--theirs"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "mnemo-table: " + notATable + "\n");
  EXPECT_EQ(ReadFile("mnemo.tbl"), listing);
  // conflicts shows the entries as the merge left them, and says why.
  const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
  EXPECT_EQ(listed.code, 1);
  EXPECT_NE(listed.out.find(BothOpen), std::string::npos) << listed.out;
  EXPECT_EQ(listed.err, "mnemo-table: warning: " + notATable + "; its entries are shown as the merge left them\n");
}

}  // namespace
