// A signal that ends the program with changes made: the tables go to a rescue file first
// (beside the table, else $TMPDIR, else /tmp; never over or through an existing name), then
// the terminal is given back, and a second signal cannot cut that short.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "harness/keys.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_restored.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int Nobody = 65534;

// The entries of a directory whose names start with prefix.
std::vector<std::string> EntriesStartingWith(const std::string& directory, const std::string& prefix) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) found.push_back(entry.path().string());
  }
  return found;
}

// Starts the program and clears entry 0 of the Std table: a change not yet saved.
bool StartWithAChange(MnemoSession& session, LaunchOptions options = {}) {
  if (!session.Start(true, options) || !session.OpenTable(3)) return false;
  session.Key("c");
  return true;
}

// Where a case's rescue file must be, and what else it checks there.
struct Where {
  std::string directory;
  std::string prefix;  // the rescue's name, or its start where six letters follow
  bool unique = false;
};

struct RescueCase {
  const char* name;
  bool asNobody;
  // Prepares the box before the start (the program is in box) and says where the rescue goes.
  std::function<Where(const Sandbox& box, std::vector<std::string>& environment)> prepare;
  // Checked after the end: files the case put there, which must be as they were.
  std::vector<std::pair<std::string, std::string>> untouched = {};
};

void PrintTo(const RescueCase& value, std::ostream* out) { *out << value.name; }

// nobody, who runs the program, owns the table (the file its link ends at) but may not
// write the box.
void HandToNobody(const Sandbox& box) {
  if (chown(box.PathOf("mnemo.tbl").c_str(), Nobody, Nobody) != 0) ADD_FAILURE() << "chown";
  fs::permissions(box.Directory(), fs::perms(0555));
}

// A name no other run uses, for what goes to the shared /tmp.
std::string OwnName() { return "mnemo-signal-rescue-" + std::to_string(getpid()) + ".tbl"; }

// The table under OwnName(), mnemo.tbl a link to it: the rescue is named after it.
void LinkToOwnName(const Sandbox& box) {
  fs::rename(box.PathOf("mnemo.tbl"), box.PathOf(OwnName()));
  fs::create_symlink(OwnName(), box.PathOf("mnemo.tbl"));
}

const RescueCase RescueCases[] = {
    {"BesideTheTable", false,
     [](const Sandbox& box, std::vector<std::string>&) { return Where{box.Directory(), "mnemo.tbl.rescue"}; }},
    // An existing rescue is kept, and a link at the next name is not written through.
    {"NextFreeNumberBesideTheTable", false,
     [](const Sandbox& box, std::vector<std::string>&) {
       box.WriteFile("mnemo.tbl.rescue", "an earlier rescue");
       fs::create_symlink("victim", box.PathOf("mnemo.tbl.rescue.1"));
       return Where{box.Directory(), "mnemo.tbl.rescue.2"};
     },
     {{"mnemo.tbl.rescue", "an earlier rescue"}}},
    {"BesideTheFileALinkEndsAt", false,
     [](const Sandbox& box, std::vector<std::string>&) {
       fs::create_directory(box.PathOf("data"));
       fs::rename(box.PathOf("mnemo.tbl"), box.PathOf("data/real.tbl"));
       fs::create_symlink("data/real.tbl", box.PathOf("mnemo.tbl"));
       return Where{box.PathOf("data"), "real.tbl.rescue"};
     }},
    {"TmpdirWhenBesideIsUnwritable", true,
     [](const Sandbox& box, std::vector<std::string>& environment) {
       fs::create_directory(box.PathOf("tmp"));
       fs::permissions(box.PathOf("tmp"), fs::perms::all);
       environment.push_back("TMPDIR=" + box.PathOf("tmp"));
       HandToNobody(box);
       return Where{box.PathOf("tmp"), "mnemo.tbl.rescue.", true};
     }},
    {"SlashTmpWhenTmpdirIsMissing", true,
     [](const Sandbox& box, std::vector<std::string>& environment) {
       LinkToOwnName(box);
       environment.push_back("TMPDIR=" + box.PathOf("missing"));
       HandToNobody(box);
       return Where{"/tmp", OwnName() + ".rescue.", true};
     }},
    {"SlashTmpWhenTmpdirIsAFile", true,
     [](const Sandbox& box, std::vector<std::string>& environment) {
       LinkToOwnName(box);
       box.WriteFile("plain", "x");
       environment.push_back("TMPDIR=" + box.PathOf("plain"));
       HandToNobody(box);
       return Where{"/tmp", OwnName() + ".rescue.", true};
     },
     {{"plain", "x"}}},
};

class RescueOnHangUp : public testing::TestWithParam<RescueCase> {};

TEST_P(RescueOnHangUp, KeepsTheChangesAndEndsByTheSignal) {
  const RescueCase& rescueCase = GetParam();
  if (rescueCase.asNobody && geteuid() != 0) GTEST_SKIP() << "needs root to run the program as nobody";
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.SandboxReady());
  LaunchOptions options;
  const Where where = rescueCase.prepare(session.Box(), options.environment);
  if (rescueCase.asNobody) options.userId = Nobody;
  ASSERT_TRUE(StartWithAChange(session, options)) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  terminal.SendSignal(SIGHUP);
  const ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.signaled) << "exited with code " << status.code;
  EXPECT_EQ(status.signal, SIGHUP);
  ExpectTerminalRestored(terminal);

  std::string rescue = where.directory + "/" + where.prefix;
  if (where.unique) {
    const std::vector<std::string> found = EntriesStartingWith(where.directory, where.prefix);
    ASSERT_EQ(found.size(), 1u) << "no rescue file " << where.prefix << "XXXXXX in " << where.directory;
    rescue = found.front();
    EXPECT_EQ(fs::path(rescue).filename().string().size(), where.prefix.size() + 6) << rescue;
  }
  EXPECT_EQ(ReadFileBytes(rescue), FixtureTableWithStdCleared());
  struct stat facts = {};
  ASSERT_EQ(lstat(rescue.c_str(), &facts), 0);
  EXPECT_TRUE(S_ISREG(facts.st_mode));
  EXPECT_EQ(facts.st_mode & 07777, 0600u);
  EXPECT_EQ(facts.st_uid, rescueCase.asNobody ? static_cast<uid_t>(Nobody) : geteuid());
  if (where.directory == "/tmp") fs::remove(rescue);

  EXPECT_EQ(ReadFileBytes(session.TablePath()), FixtureTable()) << "the table itself is never written";
  for (const auto& [name, bytes] : rescueCase.untouched) EXPECT_EQ(session.Box().ReadFile(name), bytes) << name;
  EXPECT_FALSE(fs::exists(fs::symlink_status(session.Box().PathOf("victim"))));
}

INSTANTIATE_TEST_SUITE_P(Places, RescueOnHangUp, testing::ValuesIn(RescueCases),
                         [](const testing::TestParamInfo<RescueCase>& info) { return std::string(info.param.name); });

// In raw mode Ctrl-C is a key, so a SIGINT comes from another process. It ends the program
// as Ctrl-Break does, after the changes are kept.
TEST(RescueOnInterrupt, KeepsTheChangesAndEndsAsCtrlBreak) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(StartWithAChange(session));
  VtermTerminal& terminal = session.Terminal();
  terminal.SendSignal(SIGINT);
  const ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 255);
  ExpectTerminalRestored(terminal);
  EXPECT_EQ(session.Box().ReadFile("mnemo.tbl.rescue"), FixtureTableWithStdCleared());
  EXPECT_EQ(session.TableOnDisk(), FixtureTable());
}

TEST(RescueOnInterrupt, WritesNothingWithoutChanges) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  session.Terminal().SendSignal(SIGINT);
  EXPECT_EQ(session.Terminal().WaitForExit().code, 255);
  EXPECT_FALSE(fs::exists(session.Box().PathOf("mnemo.tbl.rescue")));
}

// The terminal stops taking output, so the restore of the first signal cannot finish; a
// second signal meanwhile waits for it, and the program ends by the first. (That the done
// flag follows the restore is shown in-process, where the blocked write is the restore's.)
TEST(SecondSignal, WaitsUntilTheTerminalIsRestored) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(StartWithAChange(session));
  VtermTerminal& terminal = session.Terminal();
  terminal.SuspendOutput(true);
  terminal.SendSignal(SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  terminal.SendSignal(SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(terminal.Pump(0)) << "output went through while suspended";
  EXPECT_FALSE(terminal.Exited()) << "ended before the restore was written";
  terminal.SuspendOutput(false);
  const ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.signaled);
  EXPECT_EQ(status.signal, SIGTERM);
  ExpectTerminalRestored(terminal);
  EXPECT_EQ(EntriesStartingWith(session.Box().Directory(), "mnemo.tbl.rescue").size(), 1u) << "one rescue only";
  EXPECT_EQ(session.Box().ReadFile("mnemo.tbl.rescue"), FixtureTableWithStdCleared());
}

}  // namespace
}  // namespace e2e
