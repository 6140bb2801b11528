// Conflicting entries in a merge, a rebase and a cherry-pick: the driver's report on
// stderr, conflicts listing them from git's index, resolve taking a side per entry, and the
// commit that follows holding exactly the lines expected.
#include <filesystem>

#include "git_fixture.h"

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
const std::string Report = "mnemo-table: mnemo.tbl: 2 conflicting entries (ours kept)\n" + Lines + Commands;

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

  // The git command stops at the conflict, and its stderr holds the driver's report.
  void ExpectConflict(const std::vector<std::string>& command) const {
    const RunResult stopped = Git(command);
    EXPECT_NE(stopped.code, 0);
    EXPECT_NE(stopped.err.find(Report), std::string::npos) << stopped.out << stopped.err;
    EXPECT_EQ(Git({"diff", "--name-only", "--diff-filter=U"}).out, "mnemo.tbl\n");
    const RunResult listed = GitTool({"conflicts", "mnemo.tbl"});
    EXPECT_EQ(listed.code, 1) << listed.err;
    EXPECT_EQ(listed.out, "mnemo.tbl: 2 conflicting entries\n" + Lines + Commands);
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

TEST_F(GitConflictTest, MergeThenOneEntryTakenFromTheirs) {
  ExpectConflict({"merge", "--no-edit", "other"});
  // git checkout -m merges again after a resolve.
  Resolve({"--theirs"},
          "mnemo.tbl: 2 of 2 conflicting entries taken from theirs; git add mnemo.tbl marks it resolved\n");
  ASSERT_EQ(Git({"checkout", "-m", "mnemo.tbl"}).code, 0);
  EXPECT_EQ(ReadFile("mnemo.tbl"), WithEntry(WithEntry(Ours, 3, 0x00, "ABS", 0x00), 4, 0x80, "FADD", 0x00));

  Resolve({"--theirs", "1:05"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from theirs; as the file held them: 2:10; "
          "git add mnemo.tbl marks it resolved\n");
  ASSERT_EQ(Git({"add", "mnemo.tbl"}).code, 0);
  const RunResult commit = Git({"commit", "-q", "--no-edit"});
  ASSERT_EQ(commit.code, 0) << commit.err;
  EXPECT_EQ(CommitDiff("HEAD^1", "HEAD"), (std::vector<std::string>{"-1 05 JUMP    byte", "+1 05 JP", "-3 00 Std_00",
                                                                    "+3 00 ABS", "-4 80 FP__80", "+4 80 FADD"}));
}

// In a rebase, ours is the branch rebased onto and theirs the commit replayed.
TEST_F(GitConflictTest, RebaseTakesTheReplayedCommit) {
  ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
  ExpectConflict({"rebase", "main"});
  Resolve({"--theirs"},
          "mnemo.tbl: 2 of 2 conflicting entries taken from theirs; git add mnemo.tbl marks it resolved\n");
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
TEST_F(GitConflictTest, CherryPickTakesASidePerEntry) {
  ExpectConflict({"cherry-pick", "other"});
  Resolve({"--theirs", "2:10"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from theirs; as the file held them: 1:05; "
          "git add mnemo.tbl marks it resolved\n");
  Resolve({"--base", "1:05"},
          "mnemo.tbl: 1 of 2 conflicting entries taken from base; as the file held them: 2:10; "
          "git add mnemo.tbl marks it resolved\n");
  ASSERT_EQ(Git({"add", "mnemo.tbl"}).code, 0);
  const RunResult done = Git({"cherry-pick", "--continue"});
  ASSERT_EQ(done.code, 0) << done.err;
  EXPECT_EQ(CommitDiff("HEAD^", "HEAD"),
            (std::vector<std::string>{"-1 05 JUMP    byte", "+1 05 ***_05", "-2 10 LDY     word", "+2 10 LDX     byte",
                                      "-4 80 FP__80", "+4 80 FADD"}));
}

// A clone without the drivers gets git's binary conflict; git-setup and git checkout -m
// then merge it entry by entry.
TEST_F(GitConflictTest, WithoutDriversSetupAndMergeAgain) {
  ASSERT_EQ(Git({"config", "--remove-section", "merge.mnemo"}).code, 0);
  const RunResult merge = Git({"merge", "--no-edit", "other"});
  EXPECT_NE(merge.code, 0);
  EXPECT_EQ(ReadFile("mnemo.tbl"), Ours);
  EXPECT_EQ(GitTool({"conflicts", "mnemo.tbl"}).out,
            "mnemo.tbl: 2 conflicting entries\n" + Lines + Commands +
                "git has no entry-by-entry merge for mnemo.tbl here: after mnemo-table git-setup, git checkout -m "
                "mnemo.tbl merges it so\n");
  ASSERT_EQ(GitSetup().code, 0);
  ASSERT_EQ(Git({"checkout", "-m", "mnemo.tbl"}).code, 0);
  EXPECT_EQ(ReadFile("mnemo.tbl"), WithEntry(WithEntry(Ours, 3, 0x00, "ABS", 0x00), 4, 0x80, "FADD", 0x00));
  EXPECT_EQ(GitTool({"conflicts", "mnemo.tbl"}).out, "mnemo.tbl: 2 conflicting entries\n" + Lines + Commands);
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
      {{"resolve", "mnemo.tbl"}, 2, "mnemo-table: resolve: name one side: --ours, --theirs or --base\n" + TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "--theirs"},
       2,
       "mnemo-table: resolve: name one side: --ours, --theirs or --base\n" + TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "5:00"},
       2,
       "mnemo-table: resolve: not an entry: 5:00 (write table:opcode, as 1:05)\n" + TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "4:7F"},
       2,
       "mnemo-table: resolve: not an entry: 4:7F (write table:opcode, as 1:05)\n" + TryHelp},
      {{"resolve", "mnemo.tbl", "--ours", "4:80"}, 2, "mnemo-table: 4:80 is no conflicting entry of mnemo.tbl\n"},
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
      stopped.err.find("mnemo-table: my tables/mnemo.tbl: 2 conflicting entries (ours kept)\n" + Lines +
                       "take --theirs, --ours or --base, for all or for the entries named (1:05):\n"
                       "    mnemo-table resolve 'my tables/mnemo.tbl' --theirs && git add 'my tables/mnemo.tbl'\n"),
      std::string::npos)
      << stopped.err;
  const RunResult listed =
      RunProgram({ToolPath(), "conflicts", "mnemo.tbl"}, {.directory = PathOf(folder), .variables = Variables()});
  EXPECT_EQ(listed.code, 1) << listed.err;
  EXPECT_EQ(listed.out, "mnemo.tbl: 2 conflicting entries\n" + Lines + Commands);
  const RunResult resolved = GitTool({"resolve", "my tables/mnemo.tbl", "--ours", "2:10"});
  EXPECT_EQ(resolved.code, 0) << resolved.err;
  EXPECT_EQ(ReadFile("my tables/mnemo.tbl"), WithEntry(WithEntry(Ours, 3, 0x00, "ABS", 0x00), 4, 0x80, "FADD", 0x00));
}

}  // namespace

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
  EXPECT_NE(stopped.err.find("mnemo-table: " + shown + ": 2 conflicting entries (ours kept)\n" + Lines +
                             "take --theirs, --ours or --base, for all or for the entries named (1:05):\n" + hint),
            std::string::npos)
      << stopped.err;
  EXPECT_TRUE(PlainText(stopped.err.substr(stopped.err.find("mnemo-table: ")))) << stopped.err;
  const RunResult listed = GitTool({"conflicts", path});
  EXPECT_EQ(listed.code, 1);
  EXPECT_EQ(listed.out, shown + ": 2 conflicting entries\n" + Lines +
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
  EXPECT_EQ(pastedRun.out, shown + ": 2 of 2 conflicting entries taken from theirs; git add " + pasted +
                               " marks it resolved\n");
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
  const RunResult refused = GitTool({"resolve", "mnemo.tbl", "--theirs"});
  EXPECT_EQ(refused.code, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "mnemo-table: mnemo.tbl: not a table (" + std::to_string(listing.size()) +
                             " bytes; a table has 4608): it reads as a listing, so mnemo-table load mnemo.tbl FILE "
                             "makes a table of it\n");
  EXPECT_EQ(ReadFile("mnemo.tbl"), listing);
}
