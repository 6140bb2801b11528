#include "shell/outside_change.h"

#include <cerrno>
#include <cstring>

#include "platform/system/files.h"
#include "shell/rescue_file.h"
#include "table/table_file.h"

namespace {

// A bigger file is not read whole to be kept; it is then left alone.
constexpr std::size_t KeepLimit = 64 * 1024 * 1024;
constexpr const char* KeptSuffix = "~";

TableImage loaded;
long long loadedSize = 0;

bool StillAsLoaded(const std::string& bytes, long long size) {
  return size == loadedSize && bytes.size() >= sizeof loaded &&
         std::memcmp(bytes.data(), TableBytes(loaded).data(), sizeof loaded) == 0;
}

}  // namespace

void RememberLoadedTable(long long fileSize) {
  loaded = Store;
  loadedSize = fileSize;
}

KeptVersion KeepChangedVersion(const std::string& tablePath) {
  std::string bytes;
  FileFacts facts;
  const FileResult read = ReadFileContents(tablePath, bytes, {.regularOnly = true, .limit = KeepLimit}, &facts);
  // Gone, or no longer a file that a save could replace: nothing here to keep.
  if (!read.Ok() && (read.error == ENOENT || read.error == EISDIR || read.error == NotRegularFileError)) return {};
  if (read.Ok() && StillAsLoaded(bytes, facts.size)) return {};
  KeptVersion kept = {.changed = true, .path = {}};
  if (!read.Ok() || facts.size > static_cast<long long>(bytes.size())) return kept;
  std::string target;
  if (!ResolveSymbolicLinks(tablePath, target).Ok()) target = tablePath;
  if (ReplaceName(target + KeptSuffix, bytes, facts.mode).Ok()) kept.path = target + KeptSuffix;
  else kept.path = WriteRescueFile(tablePath, KeptSuffix, bytes);
  return kept;
}
