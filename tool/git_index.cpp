/*
 * Asks git about unmerged files, objects and settings, and reads tables out of its object store.
 * Single commands go through RunGit, which reports a git that cannot be started, so callers only
 * pass that failure on; a nonzero exit is left for them to judge. For a conflict,
 * ReadUnmergedTables lists the index stages, ParseStages splits them, and ReadStage loads each
 * through ReadGitTable. Nothing is kept between calls.
 */
#include "tool/git_index.h"

#include <string_view>

#include "platform/text/text.h"
#include "table/table_io.h"
#include "tool/shell_word.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

namespace {

// Indexed by git's stage number; 0 is the stage of a merged file.
constexpr std::string_view StageNames[] = {"", "base", "ours", "theirs"};

// The stage is one character minus '0', not checked in ParseStages: users must test for 1 to 3
// before indexing with it.
struct StageEntry {
  int stage;
  std::string object;
  std::string path;
};

// "MODE OBJECT STAGE\tPATH" records of ls-files -u -z.
std::vector<StageEntry> ParseStages(const std::string& output) {
  std::vector<StageEntry> entries;
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find('\0', start);
    if (end == std::string::npos) end = output.size();
    const std::string_view record(output.data() + start, end - start);
    const std::size_t tab = record.find('\t');
    const std::size_t first = record.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : record.find(' ', first + 1);
    // In "100644 abc 2\tp" the second blank is at 10 and the tab at 12, so the stage is exactly
    // one character. A record of another shape is skipped. Only the first tab counts, so a path
    // may itself contain tabs or blanks.
    if (tab != std::string_view::npos && second != std::string_view::npos && second + 2 == tab)
      entries.push_back({record[second + 1] - '0', std::string(record.substr(first + 1, second - first - 1)),
                         std::string(record.substr(tab + 1))});
    start = end + 1;
  }
  return entries;
}

// The size git gives of an object ("4608\n"), or -1.
long long ObjectSize(const std::string& printed) {
  return printed.ends_with('\n') ? DecimalValue(std::string_view(printed).substr(0, printed.size() - 1)) : -1;
}

bool ReadStage(const std::string& path, const StageEntry& entry, TableImage& image) {
  const std::string named = path + " (" + std::string(StageNames[entry.stage]) + ")";
  const TableFileResult read = ReadGitTable(entry.object, named, image);
  // Only a wrong size is reported here; ReadGitTable has already complained of the other failures.
  if (read.failure == TableFileFailure::TooShort) Complain(NotATableText(named, read, image));
  return read.Ok();
}

std::vector<std::string> GitCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"git"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

}  // namespace

// Asks for the size first, so that an object of another size is never fetched. On a wrong size the
// image is emptied and the size found is returned, without a message; on CannotRead the image is
// left as it was and the message is already out.
TableFileResult ReadGitTable(const std::string& object, const std::string& named, TableImage& image) {
  const ProgramOutput sized = RunGit({"cat-file", "-s", object});
  if (!sized.started) return {TableFileFailure::CannotRead};
  const long long size = sized.code == 0 ? ObjectSize(sized.out) : -1;
  ProgramOutput blob;
  if (size == TableFileSize) {
    // One byte over the table's size lets a longer blob show itself instead of being cut to a
    // length that fits.
    blob = RunGit({"cat-file", "blob", object}, {.limit = TableFileSize + 1});
    if (!blob.started) return {TableFileFailure::CannotRead};
  }
  if (size < 0 || (size == TableFileSize && blob.code != 0)) {
    Complain("cannot read " + ShownPath(named) + " from git");
    return {TableFileFailure::CannotRead};
  }
  const long long got = size == TableFileSize ? static_cast<long long>(blob.out.size()) : size;
  // TooShort stands for any other size, larger ones included; the caller tells them apart by the
  // size returned.
  if (got != TableFileSize) {
    image = {};
    return {TableFileFailure::TooShort, 0, got};
  }
  TableFromBytes(blob.out, image);
  return {TableFileFailure::None, 0, got};
}

ProgramOutput RunGit(const std::vector<std::string>& arguments, GitOptions options) {
  const ProgramOutput result =
      CaptureProgramOutput(GitCommand(arguments), {.quiet = options.quiet, .limit = options.limit, .input = options.input});
  if (!result.started) Complain("cannot run git" + ReasonText(result.error));
  return result;
}

void ConverseWithGit(std::span<ProgramConversation> programs) {
  // Changes the caller's arguments in place, so the same conversation must not be passed twice.
  for (ProgramConversation& program : programs) program.arguments = GitCommand(program.arguments);
  ConverseWithPrograms(programs);
  for (const ProgramConversation& program : programs)
    if (!program.status.started) {
      // One message is enough for all the programs; the caller still finds each one's outcome in
      // its status.
      Complain("cannot run git" + ReasonText(program.status.error));
      return;
    }
}

// Succeeds only when all three stages were read. After a failure, tables may be partly filled and
// must not be used.
bool ReadUnmergedTables(const std::string& path, UnmergedTables& tables) {
  const ProgramOutput listed =
      RunGit({"--literal-pathspecs", "ls-files", "-u", "-z", "--full-name", "--", path});
  if (!listed.started) return false;
  if (listed.code != 0) {
    Complain("cannot ask git about " + ShownPath(path));
    return false;
  }
  const std::vector<StageEntry> entries = ParseStages(listed.out);
  if (entries.empty()) {
    Complain(ShownPath(path) + " is not unmerged in git: no conflict to show or resolve");
    return false;
  }
  TableImage* images[] = {nullptr, &tables.base, &tables.ours, &tables.theirs};
  bool found[4] = {};
  for (const StageEntry& entry : entries) {
    // A directory given as the path can list several files, whose stages would otherwise be mixed
    // into one conflict.
    if (entry.path != entries[0].path) {
      Complain(ShownPath(path) + " names more than one unmerged file; name one");
      return false;
    }
    if (entry.stage < 1 || entry.stage > 3) continue;
    if (!ReadStage(path, entry, *images[entry.stage])) return false;
    found[entry.stage] = true;
    tables.objects[entry.stage - 1] = entry.object;
  }
  // Git's full name, from the top of the repository, not the path as the caller gave it.
  tables.path = entries[0].path;
  const std::string file = PastedWord(path);
  // The base is looked at first, so its absence decides the message even when another stage is
  // missing too.
  for (int stage = 1; stage <= 3; ++stage) {
    if (found[stage]) continue;
    // No entry-by-entry merge of these: the whole file is the question.
    if (stage == 1)
      Complain(ShownPath(path) + " was added on both sides (git has no base version): take one with git checkout --ours " + file +
               " or --theirs");
    else
      Complain(ShownPath(path) + " was deleted on one side (git has no " + std::string(StageNames[stage]) +
               " version): keep it with git add " + file + ", or delete it with git rm " + file);
    return false;
  }
  return true;
}

bool ListUnmergedPaths(std::vector<UnmergedPath>& paths) {
  const ProgramOutput listed = RunGit({"ls-files", "-u", "-z", "--full-name", "--", ":/"});
  // A list cut short would take the tables past its end for merged ones.
  if (!listed.Succeeded() || listed.cut) return false;
  for (const StageEntry& entry : ParseStages(listed.out)) {
    if (entry.stage < 1 || entry.stage > 3) continue;
    // Git lists the index sorted by path, so the stages of one file are neighbours and comparing
    // with the last path is enough to group them. The slot of a stage that is not listed is left
    // as created.
    if (paths.empty() || paths.back().path != entry.path) paths.push_back({entry.path, {}});
    paths.back().objects[entry.stage - 1] = entry.object;
  }
  return true;
}

// The directory is assigned even on failure, so only the result tells whether it can be used.
bool FindGitDirectory(std::string& directory) {
  const ProgramOutput found = RunGit({"rev-parse", "--git-dir"}, {.quiet = true});
  directory = found.out.substr(0, found.out.find('\n'));
  return found.Succeeded() && !directory.empty();
}

bool HasMergeDriver(const std::string& path) {
  const ProgramOutput attribute = RunGit({"check-attr", "-z", "merge", "--", path});
  // "PATH\0merge\0VALUE\0"
  const std::size_t end = attribute.out.size() > 0 ? attribute.out.size() - 1 : 0;
  // Searching from the end keeps the path out of it. For "t\0merge\0x\0" end is 9, the NUL before
  // the value is at 7, and the driver is "x".
  const std::size_t start = attribute.out.rfind('\0', end > 0 ? end - 1 : 0);
  if (!attribute.Succeeded() || start == std::string::npos || end <= start + 1) return false;
  const std::string driver = attribute.out.substr(start + 1, end - start - 1);
  // The attribute only names a driver; git config exits with 0 only if a command is configured
  // under that name. Values such as "unspecified" take the same lookup and normally fail it.
  return RunGit({"config", "--get", "merge." + driver + ".driver"}).Succeeded();
}
