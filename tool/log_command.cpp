// log [-n N] FILE [ENTRY...]: the commits that changed the table, newest first, each with
// the entries it changed ("1:05 ***_05 -> JMP rel+,rel-"); with entries named, only the
// commits that changed one of them, and only those. One git log names the commits and the
// versions, one git cat-file reads every version: no process per commit. A merge shows what
// it changed against its first parent, what it brought to the branch it was made on.
#include <climits>
#include <iterator>

#include "platform/text/text.h"
#include "platform/text/safe_text.h"
#include "table/entry_changes.h"
#include "table/entry_name.h"
#include "table/listing_notation.h"
#include "tool/commands.h"
#include "tool/entry_arguments.h"
#include "tool/conflict_report.h"
#include "tool/git_index.h"
#include "tool/git_history.h"
#include "tool/git_versions.h"
#include "tool/table_entries.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::size_t ShortHash = 7;
constexpr std::string_view Indent = "    ";
// The modes whose objects are a file's bytes (a file, an executable, a symbolic link).
constexpr std::string_view ContentModes[] = {"100644", "100755", "120000"};
constexpr std::string_view SubmoduleMode = "160000";

struct StatusWord {
  char status;
  std::string_view words;
};
constexpr StatusWord PathWords[] = {{'R', "renamed from "}, {'C', "copied from "}};

// What the file is on one side of a commit, as far as its entries go.
struct SideState {
  const TableImage* table = nullptr;  // null: no entries
  std::string text;                   // "a table", "no file", "not a table: 4 bytes"
};

// By VersionKind.
constexpr const char* KindTexts[] = {"a table", "not a table", "not in the repository", "not a file"};
static_assert(std::size(KindTexts) == static_cast<std::size_t>(VersionKind::NotAFile) + 1);

bool HasContent(const std::string& mode) {
  for (const std::string_view each : ContentModes)
    if (mode == each) return true;
  return false;
}

std::string SizeText(long long size) { return std::to_string(size) + (size == 1 ? " byte" : " bytes"); }

SideState StateOf(const std::string& object, const std::string& mode, const VersionReading& versions) {
  if (object.empty()) return {nullptr, "no file"};
  if (mode == SubmoduleMode) return {nullptr, "a submodule"};
  const FileVersion* found = VersionOf(versions, object);
  if (found == nullptr) return {nullptr, KindTexts[static_cast<int>(VersionKind::NotAFile)]};
  const FileVersion& version = *found;
  std::string text = KindTexts[static_cast<int>(version.kind)];
  if (version.kind == VersionKind::NotATable) text += ": " + SizeText(version.size);
  return {version.image.get(), text};
}

// The name and its operand kinds, as the listing writes them but without the padding.
std::string CompactEntryText(const MnemonicEntry& entry) {
  const std::string kinds = OperandKindsNotation(entry.operands);
  return NameNotation(TrimmedName(entry)) + (kinds.empty() ? "" : ' ' + kinds);
}

bool IsAsked(const std::vector<int>& asked, int position) {
  if (asked.empty()) return true;
  for (const int each : asked)
    if (each == position) return true;
  return false;
}

// The body of a commit's block, each line ended; empty when it changed none of the entries
// asked for.
std::string ChangeLines(const HistoryCommit& commit, const SideState& before, const SideState& after,
                        const std::vector<int>& asked) {
  std::string lines;
  if (!commit.changed) {
    // git named it without a change of the file: nothing of the table changed.
  } else if (before.table == nullptr || after.table == nullptr) {
    // Every entry came or went, unless the file stayed what it was.
    if (before.text != after.text || (asked.empty() && commit.change.oldObject != commit.change.newObject))
      lines = std::string(Indent) + before.text + " -> " + after.text + '\n';
  } else {
    for (const int position : ChangedEntries(*before.table, *after.table))
      if (IsAsked(asked, position))
        lines += std::string(Indent) + EntryName(position) + ' ' + CompactEntryText(before.table->entries[position]) +
                 " -> " + CompactEntryText(after.table->entries[position]) + '\n';
  }
  if (!asked.empty()) return lines;
  for (const StatusWord& word : PathWords)
    if (commit.change.status == word.status && commit.change.oldPath != commit.change.newPath)
      lines = std::string(Indent) + std::string(word.words) + EscapedText(commit.change.oldPath) + '\n' + lines;
  return lines.empty() ? std::string(Indent) + "no entry changed\n" : lines;
}

std::string CommitHeader(const HistoryCommit& commit) {
  std::string text = "commit " + commit.hash + '\n';
  if (commit.parents.size() > 1) {
    text += "Merge:";
    for (const std::string& parent : commit.parents) text += ' ' + EscapedText(parent.substr(0, ShortHash));
    text += '\n';
  }
  return text + "Author: " + EscapedText(commit.author) + "\nDate:   " + EscapedText(commit.date) + "\n\n" +
         std::string(Indent) + EscapedText(commit.subject) + "\n\n";
}

// The commit's sides whose objects are a file's bytes, as object and mode.
std::vector<std::pair<std::string, std::string>> ContentSides(const HistoryCommit& commit) {
  std::vector<std::pair<std::string, std::string>> sides;
  for (const auto& [object, mode] : {std::pair(commit.change.oldObject, commit.change.oldMode),
                                     std::pair(commit.change.newObject, commit.change.newMode)})
    if (!object.empty() && HasContent(mode)) sides.emplace_back(object, mode);
  return sides;
}

// The blocks, made as the versions come so that each table is let go once its commits are
// shown.
struct Blocks {
  const std::vector<int>& asked;
  int count;  // -1: all
  std::size_t next = 0;  // the first commit not yet looked at
  int shown = 0;
  std::string text = {};
};

// Makes the block of every commit whose change is read whole and whose versions are there.
void MakeBlocks(Blocks& blocks, const HistoryReading& history, bool historyEnded, VersionReading& versions) {
  while (blocks.next < history.commits.size() && (historyEnded || blocks.next + 1 < history.commits.size())) {
    const HistoryCommit& commit = history.commits[blocks.next];
    const auto sides = ContentSides(commit);
    for (const auto& side : sides)
      if (VersionOf(versions, side.first) == nullptr) return;
    const SideState before = StateOf(commit.change.oldObject, commit.change.oldMode, versions);
    const SideState after = StateOf(commit.change.newObject, commit.change.newMode, versions);
    const std::string lines = blocks.shown == blocks.count ? "" : ChangeLines(commit, before, after, blocks.asked);
    if (!lines.empty()) blocks.text += (blocks.shown++ == 0 ? "" : "\n") + CommitHeader(commit) + lines;
    for (const auto& side : sides) ReleaseVersion(versions, side.first);
    ++blocks.next;
  }
}

// git log and git cat-file at once, the versions asked for as the commits come, the blocks
// made as the versions come.
bool ReadHistory(const std::string& path, HistoryLimit limit, Blocks& blocks) {
  HistoryReading history;
  VersionReading versions;
  bool historyEnded = false;
  ProgramConversation programs[] = {HistoryConversation(path, limit, history), VersionConversation(versions)};
  history.known = [&](const HistoryCommit& commit) {
    for (const auto& side : ContentSides(commit)) AskForVersion(programs[1], versions, side.first);
  };
  const OutputTaker historyTaker = programs[0].take, versionTaker = programs[1].take;
  programs[0].take = [&](std::string_view piece) {
    historyEnded = piece.empty();
    return historyTaker(piece);
  };
  programs[1].take = [&](std::string_view piece) {
    const bool taken = versionTaker(piece);
    MakeBlocks(blocks, history, historyEnded, versions);
    return taken;
  };
  ConverseWithGit(programs);
  if (!HistoryRead(path, programs[0], history) || !VersionsRead(programs[1], versions)) return false;
  MakeBlocks(blocks, history, true, versions);
  if (history.commits.empty() && blocks.count != 0) {
    Complain("no commit in git changed " + EscapedText(path));
    return false;
  }
  return true;
}

// -n's count; -1 when none was given, -2 when it is no count.
int CountOption(const CommandLine& line) {
  const std::string* value = line.Value("-n");
  if (value == nullptr) return -1;
  const long long count = DecimalValue(*value);
  return count < 0 || count > INT_MAX ? -2 : static_cast<int>(count);
}

}  // namespace

int RunLog(const CommandLine& line) {
  const int count = CountOption(line);
  if (count == -2) {
    ComplainOfUsage("log: -n needs a count of commits: " + EscapedText(*line.Value("-n")));
    return ExitUsage;
  }
  std::vector<int> asked;
  if (!ReadEntryArguments("log", std::span(line.operands).subspan(1), asked)) return ExitUsage;
  // With entries named, which commits count is known only once their versions are read.
  Blocks blocks{asked, count};
  if (!ReadHistory(line.operands[0], {asked.empty() ? count : -1}, blocks)) return ExitFailure;
  return PrintOut(blocks.text) ? ExitSuccess : ExitFailure;
}
