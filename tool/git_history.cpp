/*
 * Runs git log for one file as a conversation and turns its output into commits while it arrives.
 * HistoryConversation builds the arguments and hands each piece of output to TakeOutput, which
 * cuts it into fields at the NULs; TakeField then moves the reading from place to place and fills
 * the newest commit. All progress lives in the caller's HistoryReading, so a piece may end
 * anywhere, even inside a field. Once the program has ended, HistoryRead judges its exit and
 * whether the last record was finished.
 */
#include "tool/git_history.h"

#include <string_view>

#include "platform/text/safe_text.h"
#include "tool/git_index.h"
#include "tool/tool_messages.h"

namespace {

// No field of git's worth showing is longer (a path, a name, a subject); the rest of a
// longer one is dropped as it comes.
constexpr std::size_t FieldLimit = 4096;

// Each record: \x01 HASH \0 PARENTS \0 AUTHOR \0 DATE \0 SUBJECT \0, then the raw diff of the
// file: ":MODE MODE OBJECT OBJECT STATUS" \0 PATH \0 (and a second path for a rename).
constexpr std::string_view RecordStart = "\x01";
constexpr std::string_view RecordFormat = "--format=%x01%H%x00%P%x00%an <%ae>%x00%ai%x00%s";

// The order is that of the fields on the wire: TakeField steps with ++place and indexes TextFields
// by place - Author. Hash must stay 0, the value a fresh reading starts with.
enum Place { Hash, Parents, Author, Date, Subject, Diff, Paths };
// The fields of a record kept as git gives them, in their order.
constexpr std::string HistoryCommit::*TextFields[] = {&HistoryCommit::author, &HistoryCommit::date,
                                                       &HistoryCommit::subject};

using Parser = HistoryReading;

// Runs of blanks give no empty words, so the empty parents field of a root commit becomes an empty
// list.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Git writes an object name of zeros for the side where the file does not exist.
std::string ObjectOrNone(const std::string& object) {
  return object.find_first_not_of('0') == std::string::npos ? std::string() : object;
}

bool IsObjectName(std::string_view name) {
  return !name.empty() && name.size() <= 64 && name.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// ":100644 100644 OLD NEW R100"
bool TakeRawEntry(Parser& parser, std::string_view entry) {
  const std::vector<std::string> words = Words(entry.substr(1));
  if (words.size() != 5 || !IsObjectName(words[2]) || !IsObjectName(words[3]) || words[4].empty()) return false;
  const char status = words[4][0];
  // Set even for entries that are not kept, because their paths still follow and have to be
  // consumed.
  parser.pathsLeft = status == 'R' || status == 'C' ? 2 : 1;
  parser.place = Paths;
  HistoryCommit& commit = parser.commits.back();
  if (parser.entryKept) return true;
  commit.changed = true;
  commit.change = {status, words[0], words[1], ObjectOrNone(words[2]), ObjectOrNone(words[3]), {}, {}};
  // The paths have not been read yet, so change.oldPath and change.newPath are empty during this
  // call. The commit is an element of a vector that still grows: a reference to it must not be
  // held afterwards.
  if (parser.known) parser.known(commit);
  return true;
}

bool StartCommit(Parser& parser, std::string_view field) {
  if (!field.starts_with(RecordStart) || !IsObjectName(field.substr(RecordStart.size()))) return false;
  parser.commits.push_back({});
  parser.commits.back().hash = field.substr(RecordStart.size());
  parser.entryKept = false;
  parser.place = Parents;
  return true;
}

bool TakeField(Parser& parser, std::string_view field) {
  // Null only before the first record, when place is Hash; the other places are reached through
  // StartCommit, which adds a commit.
  HistoryCommit* commit = parser.commits.empty() ? nullptr : &parser.commits.back();
  switch (parser.place) {
    case Hash:
      return StartCommit(parser, field);
    case Parents:
      commit->parents = Words(field);
      parser.place = Author;
      return true;
    case Author:
    case Date:
    case Subject:
      (*commit).*TextFields[parser.place - Author] = field;
      ++parser.place;
      return true;
    // After the subject, or after an entry's paths, comes another raw entry or the next record. A
    // commit without an entry goes straight to the next record and keeps changed false.
    case Diff:
      while (field.starts_with('\n')) field.remove_prefix(1);
      if (field.empty()) return true;
      if (field.starts_with(':')) return TakeRawEntry(parser, field);
      return StartCommit(parser, field);
    case Paths: {
      // A rename's first path arrives with pathsLeft at 2 and is the old one, the second with 1
      // and is the new one. Other changes have a single path, which serves as both.
      if (!parser.entryKept) {
        FileChange& change = commit->change;
        const bool renamed = change.status == 'R' || change.status == 'C';
        (renamed && parser.pathsLeft == 1 ? change.newPath : change.oldPath) = field;
        if (!renamed) change.newPath = change.oldPath;
      }
      if (--parser.pathsLeft > 0) return true;
      // Set only after the last path, or the second path of a rename would be dropped.
      parser.entryKept = true;
      parser.place = Diff;
      return true;
    }
  }
  return false;
}

// Splits the output at its NULs, each field bounded; an empty piece is its end.
bool TakeOutput(Parser& parser, std::string_view piece) {
  while (!piece.empty() && !parser.malformed) {
    const std::size_t end = piece.find('\0');
    const std::string_view part = piece.substr(0, end);
    // With 4000 bytes held, 96 more are taken; at 4096 none are, and the subtraction cannot wrap.
    parser.field.append(part.substr(0, FieldLimit - std::min(FieldLimit, parser.field.size())));
    if (end == std::string_view::npos) return true;
    parser.malformed = !TakeField(parser, parser.field);
    parser.field.clear();
    piece.remove_prefix(end + 1);
  }
  return !parser.malformed;
}

}  // namespace

// The callback holds a reference to reading, which must stay in place until the conversation has
// ended.
ProgramConversation HistoryConversation(const std::string& path, HistoryLimit limit, HistoryReading& reading) {
  // Options that configuration could turn on are turned off: colour, signatures, external
  // diffs; -z leaves paths unquoted.
  std::vector<std::string> arguments = {"--literal-pathspecs", "log",         "-z",
                                        "--no-abbrev",         "--raw",       "--follow",
                                        "--diff-merges=first-parent",        "--no-color",
                                        "--no-show-signature", "--no-ext-diff", std::string(RecordFormat)};
  if (limit.count >= 0) arguments.push_back("--max-count=" + std::to_string(limit.count));
  arguments.insert(arguments.end(), {"--", path});
  return {arguments, {}, true, [&reading](std::string_view piece) { return TakeOutput(reading, piece); }, {}};
}

bool HistoryRead(const std::string& path, const ProgramConversation& program, const HistoryReading& reading) {
  const ProgramStatus& status = program.status;
  if (!status.started) return false;
  // An unfinished field, or an end between a record's hash and its last path, means the output was
  // cut short. No commits at all is a valid answer.
  const bool complete = reading.field.empty() && (reading.place == Diff || reading.commits.empty());
  if (status.code != 0 || status.stopped || !complete) {
    Complain("cannot read the history of " + EscapedText(path) + " from git" +
             (status.stopped || status.code == 0 ? ": git's answer is not in the form asked for" : ""));
    return false;
  }
  return true;
}
