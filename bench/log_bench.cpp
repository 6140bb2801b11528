// The history of a table in git: `mnemo-table log` over a repository of 2,000 versions,
// beside its floor in the same run (git log naming the commits piped into git cat-file
// --batch, what any reader of every version pays) and beside `git log -p` through the
// textconv with its cache warm. Medians of runs repeated until steady; it asserts nothing.
//
//   log_bench [path/to/mnemo-table]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/floors.h"
#include "bench/samples.h"

namespace {

namespace fs = std::filesystem;

// HistoryStream writes this number into a commit message with four digits and into a table entry
// with at most six, so a change here has to fit both.
constexpr int Versions = 2000;
// The size a new table must have: MakeRepository refuses any other, because HistoryStream
// announces this length before each blob.
constexpr int TableBytes = 4608;
constexpr int EntryBytes = 8;
constexpr double RatioGoal = 3.0;
constexpr const char* Shell = "/bin/sh";

// A scratch home and repository; git reads no configuration of the user running this.
struct Scratch {
  fs::path root;
  fs::path repository;
};

// True only when the whole command line ends with status 0, so steps joined by && count as one
// success or one failure.
bool RunShell(const std::string& command) { return RunToEnd({Shell, "-c", command}).ran; }

// Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
  return quoted + "'";
}

// A fast-import stream of the versions: each names one more entry "V" and its number.
std::string HistoryStream(std::string image) {
  std::string stream;
  for (int version = 0; version < Versions; ++version) {
    // The table has 4608 / 8 = 576 slots, and 37 shares no factor with 576, so 576 versions in a
    // row touch different slots. Version 1 goes to byte 296; version 16 wraps (592 % 576 = 16) to
    // byte 128.
    const std::size_t at = static_cast<std::size_t>(version * 37 % (TableBytes / EntryBytes)) * EntryBytes;
    char name[8];
    // Left-aligned padding makes the name exactly 7 characters, which with the terminating null
    // fills the array.
    std::snprintf(name, sizeof name, "V%-6d", version);
    // Replacing 7 bytes with 7 keeps the image at its announced length and leaves the entry's
    // eighth byte alone.
    image.replace(at, 7, name, 7);
    // Marks count from 1, as fast-import reserves 0. The message length of 12 is "version " plus
    // four digits, got by dropping the leading 1: version 7 gives 10007, then 0007.
    stream += "blob\nmark :" + std::to_string(version + 1) + "\ndata " + std::to_string(TableBytes) + '\n' + image +
              "\ncommit refs/heads/main\ncommitter Bench <bench@example.invalid> " +
              std::to_string(1700000000 + version * 60) + " +0000\ndata 12\nversion " +
              std::to_string(10000 + version).substr(1) + "\nM 100644 :" + std::to_string(version + 1) + " mnemo.tbl\n\n";
  }
  return stream;
}

// Leaves the process inside the new repository with its environment changed, which the later
// measurements rely on for the relative name mnemo.tbl. On failure scratch.root may already be
// set, and removing it is left to the caller.
bool MakeRepository(const std::string& tool, Scratch& scratch) {
  char pattern[] = "/tmp/mnemo-log-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  scratch.root = pattern;
  scratch.repository = scratch.root / "repository";
  const fs::path home = scratch.root / "home";
  fs::create_directories(home);
  fs::create_directories(scratch.repository);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "xdg").c_str(), 1);
  setenv("GIT_CONFIG_GLOBAL", (home / ".gitconfig").c_str(), 1);
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  const char* path = std::getenv("PATH");
  // The tool's directory comes first, so child processes looking it up by name find this build
  // before an installed one.
  setenv("PATH", (fs::path(tool).parent_path().string() + ':' + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
  if (chdir(scratch.repository.c_str()) != 0) return false;
  const fs::path table = scratch.root / "mnemo.tbl";
  const fs::path stream = scratch.root / "history.stream";
  if (!RunToEnd({tool, "new", table.string()}).ran) return false;
  std::ifstream tableFile(table, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(tableFile)), std::istreambuf_iterator<char>());
  if (image.size() != TableBytes) return false;
  // The temporary stream is closed at the end of this statement, so the data is flushed before
  // fast-import opens the file. The hard reset below then fills the index and working tree, which
  // fast-import does not touch.
  std::ofstream(stream, std::ios::binary) << HistoryStream(image);
  // git keeps the listings it makes as notes, under a name of its own.
  return RunShell("git -c init.defaultBranch=main init -q && git config user.name Bench && "
                  "git config user.email bench@example.invalid && git fast-import --quiet < " +
                  Quoted(stream.string()) + " && git reset -q --hard main") &&
         RunToEnd({tool, "git-setup"}).ran;
}

// Gives wall time in the form the samplers expect: a negative value means no figure, and only then
// is reason written.
double Milliseconds(const std::vector<std::string>& command, std::string& reason) {
  const ProcessRun run = RunToEnd(command);
  if (!run.ran) {
    reason = run.reason;
    return -1;
  }
  return run.wallMilliseconds;
}

}  // namespace

int main(int argc, char** argv) {
  // Made absolute before MakeRepository changes directory, since a relative path would no longer
  // lead to the tool.
  const std::string tool = fs::absolute(argc > 1 ? argv[1] : "./build/mnemo-table").string();
  std::printf("History benchmark: %s log over %d versions of a table in git\n", tool.c_str(), Versions);
  std::printf("Floor: git log --format=%%H -- mnemo.tbl piped into git cat-file --batch, in the same run\n");
  Scratch scratch;
  if (access(tool.c_str(), X_OK) != 0 || !MakeRepository(tool, scratch)) {
    std::printf("log: n/a: no repository of %d versions could be made with %s\n", Versions, tool.c_str());
    // The root is still empty when the tool is not executable or no directory could be made.
    if (!scratch.root.empty()) fs::remove_all(scratch.root);
    return 1;
  }
  const std::vector<std::string> log = {tool, "log", "mnemo.tbl"};
  const std::vector<std::string> floor = {
      Shell, "-c", "git log --format=%H -- mnemo.tbl | git cat-file --batch"};
  const std::vector<std::string> patch = {Shell, "-c", "git log -p mnemo.tbl"};
  std::string reason;
  // Has to run once before the warm sampling below; a second run would already find the cache
  // filled.
  const double cold = Milliseconds(patch, reason);  // fills git's cache of listings
  const PairSampled pair = SamplePairUntilSteady([&](std::string& why) { return Milliseconds(log, why); },
                                                 [&](std::string& why) { return Milliseconds(floor, why); });
  const Sampled warm = SampleUntilSteady([&](std::string& why) { return Milliseconds(patch, why); });
  std::printf("  %-44s %s ms  (%d runs, ratio spread %.0f%%)\n", "mnemo-table log", Figure(pair.first, "%.1f").c_str(),
              pair.ratio.runs, pair.ratio.spread * 100);
  std::printf("  %-44s %s ms\n", "floor (git log | git cat-file --batch)", Figure(pair.second, "%.1f").c_str());
  std::printf("  %-44s %s ms\n", "git log -p, textconv cache cold (one run)",
              cold < 0 ? ("n/a: " + reason).c_str() : std::to_string(static_cast<long>(cold)).c_str());
  std::printf("  %-44s %s ms  (%d runs, spread %.0f%%)\n", "git log -p, textconv cache warm",
              Figure(warm, "%.1f").c_str(), warm.runs, warm.spread * 100);
  std::printf("\nTargets\n");
  std::printf("  %-44s %s  (goal <= %.1f)  %s\n", "log / floor", Figure(pair.ratio, "%.2f").c_str(), RatioGoal,
              pair.ratio.ran && pair.ratio.median <= RatioGoal ? "met" : "NOT met");
  // Both must have run, since a median without a run stays 0 and would make the comparison
  // meaningless.
  const bool under = pair.first.ran && warm.ran && pair.first.median < warm.median / 2;
  // Cuts the ratio to four characters without rounding: 0.4567 shows as 0.45.
  std::printf("  %-44s %s  (goal: well under, at most half)  %s\n", "log / warm git log -p",
              pair.first.ran && warm.ran ? std::to_string(pair.first.median / warm.median).substr(0, 4).c_str() : "n/a",
              under ? "met" : "NOT met");
  fs::remove_all(scratch.root);
  // A missed goal still ends with 0; status 1 is kept for a repository that could not be made.
  return 0;
}
