/*
 * Matches the answers of one running git cat-file --batch to the objects asked for, while they
 * stream in. Asking queues a name on the program's input and gives it a slot; the output taker
 * fills the slots in that same order, so versions.size() is also the slot of the next answer.
 * Callers look a version up by name, release it when done, and check at the end that every slot
 * was filled.
 */
#include "tool/git_versions.h"

#include <memory>
#include <string_view>

#include "platform/text/text.h"
#include "table/table_io.h"
#include "tool/git_index.h"
#include "tool/tool_messages.h"

namespace {

// "OBJECT TYPE SIZE" or "OBJECT missing": far shorter than this.
constexpr std::size_t HeaderLimit = 256;

// Header stays first: a new VersionReading starts with part 0.
enum Part { Header, Content, End };

using Reader = VersionReading;

// An empty line still gives one empty word, so words[0] exists for any header.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start <= line.size();) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The header of the next object asked for; false when it is not the one asked for or not
// in the form of one.
bool TakeHeader(Reader& reader, std::string_view header) {
  const std::size_t next = reader.versions.size();
  const std::vector<std::string_view> words = Words(header);
  if (next >= reader.objects.size() || words[0] != reader.objects[next]) return false;
  if (words.size() == 2 && words[1] == "missing") {
    // No content follows a missing object, so part stays Header and the next line is again a
    // header.
    reader.versions.push_back({VersionKind::Missing, 0, {}});
    return true;
  }
  const long long size = words.size() == 3 ? DecimalValue(words[2]) : -1;
  if (size < 0) return false;
  reader.blob = words[1] == "blob";
  reader.keep = reader.blob && size == TableFileSize;
  reader.size = size;
  reader.left = size;
  reader.content.clear();
  reader.part = size == 0 ? End : Content;
  return true;
}

// Bytes of a table's size that TableFromBytes refuses stay NotATable, with their size.
void EndVersion(Reader& reader) {
  FileVersion& version = reader.versions.emplace_back();
  version.size = reader.size;
  version.kind = !reader.blob ? VersionKind::NotAFile : VersionKind::NotATable;
  if (!reader.keep) return;
  auto image = std::make_unique<TableImage>();
  if (!TableFromBytes(reader.content, *image)) return;
  version.kind = VersionKind::Table;
  version.image = std::move(image);
}

// A piece may end anywhere, so all progress is kept in the reader: of "ab12 blob 3\nxyz\n" cut
// after "bl", the first piece only fills header, and the second completes it, counts left from 3
// to 0 and takes the closing newline.
bool TakeOutput(Reader& reader, std::string_view piece) {
  while (!piece.empty() && !reader.malformed) {
    if (reader.part == Header) {
      const std::size_t end = piece.find('\n');
      reader.header.append(piece.substr(0, end));
      if (reader.header.size() > HeaderLimit) reader.malformed = true;
      if (end == std::string_view::npos || reader.malformed) break;
      piece.remove_prefix(end + 1);
      reader.malformed = !TakeHeader(reader, reader.header);
      reader.header.clear();
    } else if (reader.part == Content) {
      const std::size_t taken = static_cast<std::size_t>(std::min<long long>(reader.left, piece.size()));
      if (reader.keep) reader.content.append(piece.substr(0, taken));
      reader.left -= static_cast<long long>(taken);
      piece.remove_prefix(taken);
      if (reader.left == 0) reader.part = End;
    } else {
      reader.malformed = piece[0] != '\n';
      piece.remove_prefix(1);
      EndVersion(reader);
      reader.part = Header;
    }
  }
  return !reader.malformed;
}

}  // namespace

// The taker holds reading by reference, so reading must stay in place until the conversation is
// over.
ProgramConversation VersionConversation(VersionReading& reading) {
  return {{"cat-file", "--batch", "--buffer"}, {}, false,
          [&reading](std::string_view piece) { return TakeOutput(reading, piece); }, {}};
}

void AskForVersion(ProgramConversation& program, VersionReading& reading, const std::string& object) {
  const auto [place, added] = reading.index.emplace(object, reading.objects.size());
  // One let go is asked for again, as a new one.
  if (!added && reading.uses[place->second] > 0) {
    ++reading.uses[place->second];
    return;
  }
  // A released object moves to a new slot at the end; its old slot stays, which keeps versions[i]
  // matched to objects[i].
  place->second = reading.objects.size();
  reading.objects.push_back(object);
  reading.uses.push_back(1);
  program.input += object + '\n';
}

void ReleaseVersion(VersionReading& reading, const std::string& object) {
  const auto found = reading.index.find(object);
  if (found == reading.index.end() || --reading.uses[found->second] > 0) return;
  // Only the image goes; kind and size can still be looked up.
  if (found->second < reading.versions.size()) reading.versions[found->second].image.reset();
}

bool VersionsRead(const ProgramConversation& program, const VersionReading& reading) {
  const ProgramStatus& status = program.status;
  if (!status.started) return false;
  // Output that ends inside an object leaves part or header unfinished, even if git exits with 0.
  if (status.code != 0 || status.stopped || reading.versions.size() != reading.objects.size() ||
      reading.part != Header || !reading.header.empty()) {
    Complain(std::string("cannot read the versions from git") +
             (status.stopped || status.code == 0 ? ": git's answer is not in the form asked for" : ""));
    return false;
  }
  return true;
}

// The pointer stays good while later versions arrive, since appending to a deque moves no element.
const FileVersion* VersionOf(const VersionReading& reading, const std::string& object) {
  const auto found = reading.index.find(object);
  return found == reading.index.end() || found->second >= reading.versions.size() ? nullptr
                                                                                  : &reading.versions[found->second];
}
