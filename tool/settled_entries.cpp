/*
 * Keeps a small text file in the git directory that remembers, for each table path, which
 * conflicting entries were settled and for which three object names. The public functions open it
 * through a pin and parse its lines into records; those that change something edit that list and
 * write it back whole through the same pin. RecordFile holds pin and records for one call, so
 * calls share nothing but the file itself.
 */
#include "tool/settled_entries.h"

#include <algorithm>
#include <string_view>

#include "platform/text/text.h"
#include "platform/system/pinned_file.h"
#include "platform/system/pinned_removal.h"
#include "table/entry_name.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::string_view RecordName = "mnemo-table-settled";
// Far more than the records of every table a repository could have unmerged at once; a
// longer file is read this far, and its cut last line dropped.
constexpr std::size_t MaxRecordBytes = 1024 * 1024;

// One line: the three object names, the path in hex, the entries ("1:05,2:10").
struct Record {
  std::string objects[3];
  std::string path;
  std::vector<int> positions;
};

// Hex keeps blanks and line ends of a path out of a format that uses them as separators: "a b"
// becomes 612062.
std::string HexOf(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) text += HexText(static_cast<unsigned char>(byte), 1).View();
  return text;
}

// Appends to bytes, which may already hold the decoded front when a later digit is refused; 2F
// gives 2 * 16 + 15 = 47, a slash.
bool FromHex(std::string_view hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  for (std::size_t at = 0; at < hex.size(); at += 2) {
    const int high = HexDigitValue(hex[at]), low = HexDigitValue(hex[at + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// Empty fields are kept, and a line without the separator is one field, so the count of fields
// exposes a malformed line.
std::vector<std::string_view> Fields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// A line as RecordText writes it; false for anything else, which is then dropped.
bool ParseRecord(std::string_view line, Record& record) {
  const std::vector<std::string_view> fields = Fields(line, ' ');
  if (fields.size() != 5 || !FromHex(fields[3], record.path) || record.path.empty()) return false;
  for (int side = 0; side < 3; ++side) {
    std::string ignored;
    // The object names are decoded just to check that they are hex; their text is what is kept and
    // compared.
    if (fields[side].empty() || !FromHex(fields[side], ignored)) return false;
    record.objects[side] = fields[side];
  }
  for (const std::string_view name : Fields(fields[4], ',')) {
    const std::optional<int> position = EntryOfName(name);
    if (!position) return false;
    record.positions.push_back(*position);
  }
  return true;
}

std::string RecordText(const Record& record) {
  std::string entries;
  for (const int position : record.positions)
    entries += (entries.empty() ? "" : ",") + EntryName(position);
  return record.objects[0] + ' ' + record.objects[1] + ' ' + record.objects[2] + ' ' +
         HexOf(record.path) + ' ' + entries + '\n';
}

bool SameVersions(const Record& record, const std::string (&objects)[3]) {
  return std::equal(std::begin(objects), std::end(objects), std::begin(record.objects));
}

// The destructor releases the pin on every return path, and copying is deleted because two copies
// would release the same pin.
struct RecordFile {
  PinnedFile pin;
  std::vector<Record> records;
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  ~RecordFile() { ReleasePin(pin); }
};

std::string RecordPath(const std::string& gitDirectory) {
  return gitDirectory + '/' + std::string(RecordName);
}

// The records, through a pin on the file (none when there is no file yet); what became of
// the pin and the read.
FileResult OpenRecords(const std::string& gitDirectory, RecordFile& file) {
  std::string bytes;
  FileResult result = PinFile(RecordPath(gitDirectory), file.pin, true);
  if (result.Ok() && file.pin.file >= 0) result = ReadPinnedFile(file.pin, bytes, MaxRecordBytes);
  if (!result.Ok()) return result;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\n', start);
    // Text without a line end may be a record cut by the size limit, so it is not parsed.
    if (end == std::string::npos) break;
    Record record;
    // A malformed line is skipped without an error, and the next save leaves it out of the file.
    if (ParseRecord(std::string_view(bytes).substr(start, end - start), record))
      file.records.push_back(record);
    start = end + 1;
  }
  return {};
}

// The file written with the records kept, or removed when none are; false after the message.
bool SaveRecords(const std::string& gitDirectory, const RecordFile& file) {
  FileResult result;
  if (file.records.empty()) {
    result = RemovePinnedFile(file.pin);
  } else {
    std::string text;
    for (const Record& record : file.records) text += RecordText(record);
    result = ReplacePinnedContents(file.pin, text);
  }
  if (!result.Ok())
    Complain(CannotText("write", RecordPath(gitDirectory), result.error) +
             " (the record of settled entries)");
  return result.Ok();
}

}  // namespace

std::vector<int> ReadSettledEntries(const std::string& gitDirectory, const UnmergedTables& tables) {
  RecordFile file;
  // The result is ignored: a file that cannot be read leaves no records, and the answer is then
  // the same as for no match.
  OpenRecords(gitDirectory, file);
  for (const Record& record : file.records)
    if (record.path == tables.path && SameVersions(record, tables.objects)) return record.positions;
  return {};
}

bool RecordSettledEntries(const std::string& gitDirectory, const UnmergedTables& tables,
                          const std::vector<int>& positions) {
  RecordFile file;
  // Stopping here keeps the old file: a save after a failed read would write this one record and
  // lose those of other tables.
  if (const FileResult opened = OpenRecords(gitDirectory, file); !opened.Ok()) {
    Complain(CannotText("write", RecordPath(gitDirectory), opened.error) +
             " (the record of settled entries)");
    return false;
  }
  // Matching by path alone also removes a record made for other versions, which keeps one record
  // per path.
  std::erase_if(file.records,
                [&tables](const Record& record) { return record.path == tables.path; });
  Record record = {
      {tables.objects[0], tables.objects[1], tables.objects[2]}, tables.path, positions};
  std::sort(record.positions.begin(), record.positions.end());
  // No positions means no record, and when no other is left SaveRecords removes the file.
  if (!record.positions.empty()) file.records.push_back(record);
  return SaveRecords(gitDirectory, file);
}

void ForgetSettledEntries(const std::string& gitDirectory, const std::string& path) {
  RecordFile file;
  if (!OpenRecords(gitDirectory, file).Ok() || file.pin.file < 0) return;
  if (std::erase_if(file.records, [&path](const Record& record) { return record.path == path; }) >
      0)
    SaveRecords(gitDirectory, file);
}

void ForgetMergedTables(const std::string& gitDirectory) {
  RecordFile file;
  std::vector<UnmergedPath> unmerged;
  // A failed listing must end here, since an empty list would make every record look merged and
  // drop it.
  if (!OpenRecords(gitDirectory, file).Ok() || file.pin.file < 0 || !ListUnmergedPaths(unmerged))
    return;
  const std::size_t dropped = std::erase_if(file.records, [&unmerged](const Record& record) {
    return std::none_of(unmerged.begin(), unmerged.end(), [&record](const UnmergedPath& each) {
      return each.path == record.path && SameVersions(record, each.objects);
    });
  });
  // A file in which no record could be parsed is removed too, even though nothing was dropped.
  if (dropped > 0 || file.records.empty()) SaveRecords(gitDirectory, file);
}
