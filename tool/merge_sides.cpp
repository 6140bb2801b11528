#include "tool/merge_sides.h"

#include <algorithm>
#include <string_view>

#include "platform/text/safe_text.h"
#include "platform/text/text.h"
#include "platform/system/environment.h"
#include "tool/git_files.h"
#include "tool/git_index.h"

namespace {

constexpr std::size_t ShortObject = 7;
// The todo list a rebase has done, whose last line is the commit being replayed.
constexpr std::size_t MaxDoneList = 1024 * 1024;
constexpr std::string_view BranchRef = "ref: refs/heads/";
constexpr std::string_view DriverNames = "GITHEAD_";

struct Sides {
  std::string ours;
  std::string theirs;
};

// A full object name (SHA-1 or SHA-256), as git's state files hold one.
bool IsObjectName(std::string_view text) {
  return (text.size() == 40 || text.size() == 64) &&
         std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; });
}

std::string Abbreviated(std::string_view object) {
  return std::string(object.substr(0, ShortObject));
}

// '4d5e6f7 "subject"', the subject as git has it, escaped.
std::string CommitText(const std::string& object) {
  const ProgramOutput subject = RunGit({"log", "-1", "--format=%s", object, "--"});
  const std::string line = subject.out.substr(0, subject.out.find('\n'));
  return Abbreviated(object) +
         (subject.Succeeded() && !line.empty() ? " \"" + EscapedText(line) + '"' : "");
}

// "main (HEAD)", or "HEAD (detached at 1a2b3c4)".
std::string HeadText(const std::string& gitDirectory) {
  const std::string head = ReadGitLine(gitDirectory, "HEAD");
  if (head.starts_with(BranchRef)) return EscapedText(head.substr(BranchRef.size())) + " (HEAD)";
  if (IsObjectName(head)) return "HEAD (detached at " + Abbreviated(head) + ")";
  return "HEAD";
}

// The commit a rebase replays: REBASE_HEAD once it stopped, before that (in the driver) the
// last command of its done list, "pick OBJECT subject".
std::string ReplayedCommit(const std::string& gitDirectory) {
  const std::string stopped = ReadGitLine(gitDirectory, "REBASE_HEAD");
  if (IsObjectName(stopped)) return stopped;
  std::string done = ReadGitFile(gitDirectory, "rebase-merge/done", MaxDoneList);
  while (done.ends_with('\n')) done.pop_back();
  const std::string_view last = std::string_view(done).substr(done.rfind('\n') + 1);
  const std::size_t start = last.find(' ') + 1;
  const std::string_view object = last.substr(start, last.find(' ', start) - start);
  return IsObjectName(object) ? std::string(object) : std::string();
}

// The name a merged commit goes by: the one git handed the driver (GITHEAD_<object>), else a
// branch or tag at it, else the commit itself.
std::string MergedName(const std::string& object) {
  for (const auto& [name, value] : VariablesStartingWith(std::string(DriverNames) + object))
    if (name.size() == DriverNames.size() + object.size() && !value.empty())
      return EscapedText(value);
  const ProgramOutput refs =
      RunGit({"for-each-ref", "--count=1", "--points-at=" + object, "--format=%(refname:short)",
              "refs/heads", "refs/remotes", "refs/tags"});
  const std::string ref = refs.out.substr(0, refs.out.find('\n'));
  return refs.Succeeded() && !ref.empty() ? EscapedText(ref) : "commit " + CommitText(object);
}

// In the driver of a merge git names the merged branches in the environment only.
std::string DriverMergedNames() {
  std::string names;
  for (const auto& [name, value] : VariablesStartingWith(DriverNames))
    if (IsObjectName(std::string_view(name).substr(DriverNames.size())) && !value.empty())
      names += (names.empty() ? "" : ", ") + EscapedText(value);
  return names;
}

Sides SidesOf(const std::string& gitDirectory) {
  std::string onto = ReadGitLine(gitDirectory, "rebase-merge/onto");
  if (!IsObjectName(onto)) onto = ReadGitLine(gitDirectory, "rebase-apply/onto");
  if (IsObjectName(onto)) {
    const std::string replayed = ReplayedCommit(gitDirectory);
    return {
        "the upstream you are rebasing onto (" + Abbreviated(onto) + ")",
        replayed.empty() ? "your commit being replayed" : "your commit " + CommitText(replayed)};
  }
  const std::string head = HeadText(gitDirectory);
  if (const std::string picked = ReadGitLine(gitDirectory, "CHERRY_PICK_HEAD");
      IsObjectName(picked))
    return {head, "the picked commit " + CommitText(picked)};
  if (const std::string reverted = ReadGitLine(gitDirectory, "REVERT_HEAD"); IsObjectName(reverted))
    return {head, "the revert of " + CommitText(reverted)};
  if (const std::string merged = ReadGitLine(gitDirectory, "MERGE_HEAD"); IsObjectName(merged))
    return {head, MergedName(merged)};
  const std::string named = DriverMergedNames();
  return {head, named.empty() ? "the other side" : named};
}

}  // namespace

std::string SidesText(const std::string& gitDirectory) {
  const Sides sides = SidesOf(gitDirectory);
  return "ours = " + sides.ours + ", theirs = " + sides.theirs;
}
