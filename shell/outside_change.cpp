#include "shell/outside_change.h"

#include <cstring>

#include "platform/system/files.h"
#include "platform/system/free_name.h"
#include "shell/rescue_file.h"
#include "table/table_io.h"

namespace {

// A bigger file is not read whole to be kept; it is then left alone.
constexpr std::size_t KeepLimit = 64 * 1024 * 1024;
// NAME~ first, then NAME.~1~ up to this number.
constexpr int NumberedVersions = 1000;
// A kept copy is data: it carries no set-id, sticky or execute bit.
constexpr unsigned KeptModeBits = 0666;

// The table as it was loaded, to tell a change made by something else since.
struct LoadedCopy {
  TableImage image;
  long long size = 0;
};
LoadedCopy loaded;

bool StillAsLoaded(const std::string& bytes, long long size) {
  return size == loaded.size && bytes.size() >= sizeof loaded.image &&
         std::memcmp(bytes.data(), TableBytes(loaded.image).data(), sizeof loaded.image) == 0;
}

std::string KeptName(const std::string& table, int number) {
  return number == 0 ? table + "~" : table + ".~" + std::to_string(number) + "~";
}

// Never over another version: a name already holding exactly these bytes is that version.
std::string KeepBeside(const PinnedFile& table, const std::string& bytes, unsigned mode) {
  std::string name;
  const FileResult kept = CreateWithFreeName(
      NumberedVersions + 1, [&](int number) { return KeptName(table.name, number); },
      [&](const std::string& candidate) {
        const FileResult made = CreateBesidePinned(table, candidate, bytes, mode & KeptModeBits);
        std::string there;
        if (NameWasTaken(made) && ReadBesidePinned(table, candidate, there, bytes.size() + 1).Ok() && there == bytes)
          return FileResult{};  // that version is kept already
        return made;
      },
      name);
  return kept.Ok() ? PathBesidePinned(table, name) : std::string();
}

std::string KeepVersion(const PinnedFile& table, const std::string& bytes, unsigned mode) {
  const std::string path = KeepBeside(table, bytes, mode);
  return path.empty() ? WriteTemporaryRescueFile(table.name + "~.", bytes) : path;
}

}  // namespace

void RememberLoadedTable(long long fileSize) {
  loaded.image = Store;
  loaded.size = fileSize;
}

KeptVersion KeepChangedVersion(const PinnedFile& table) {
  FileIdentity now;
  std::string bytes;
  FileResult read;
  switch (LookAtPinnedName(table, now)) {
    case NameHolds::PinnedFile:
      if (UnchangedFile(table.identity, now)) return {};
      read = ReadPinnedFile(table, bytes, KeepLimit);
      break;
    case NameHolds::OtherFile:
      read = ReadFileAtPinnedName(table, bytes, KeepLimit);
      break;
    default:
      // Gone, or no longer a file that a save could replace: nothing here to keep.
      return {};
  }
  if (read.Ok() && StillAsLoaded(bytes, now.size)) return {};
  KeptVersion kept = {.changed = true, .path = {}};
  if (!read.Ok() || now.size > static_cast<long long>(bytes.size())) return kept;
  kept.path = KeepVersion(table, bytes, now.mode);
  return kept;
}

std::string KeepLoadedVersion(const PinnedFile& table) {
  return KeepVersion(table, std::string(TableBytes(loaded.image)), table.identity.mode);
}

void ForgetLoadedTable() {
  loaded.image = TableImage{};
  loaded.size = 0;
}
