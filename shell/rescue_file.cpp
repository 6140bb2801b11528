#include "shell/rescue_file.h"

#include <cerrno>

#include "platform/system/files.h"

namespace {

// Names tried beside the table before the temporary directory: NAME.rescue, NAME.rescue.1 ...
constexpr int NumberedNames = 100;
constexpr unsigned RescueMode = 0600;
// Where no $TMPDIR can take it: a missing directory, a file, one that cannot be written.
constexpr const char* LastPlace = "/tmp";

}  // namespace

std::string WriteTemporaryRescueFile(const std::string& prefix, std::string_view bytes) {
  std::string path;
  for (const std::string& place : {TemporaryDirectory(), std::string(LastPlace)}) {
    if (CreateTemporaryFile(place, prefix, bytes, path).Ok()) return path;
    if (place == LastPlace) break;
  }
  return std::string();
}

std::string WriteRescueFile(const PinnedFile& table, std::string_view suffix, std::string_view bytes) {
  const std::string base = table.name + std::string(suffix);
  for (int number = 0; table.directory >= 0 && number < NumberedNames; ++number) {
    const std::string name = number == 0 ? base : base + "." + std::to_string(number);
    const FileResult result = CreateBesidePinned(table, name, bytes, RescueMode);
    if (result.Ok()) return PathBesidePinned(table, name);
    // Only a name already taken is worth another try here.
    if (result.failedStep != FileStep::Open || result.error != EEXIST) break;
  }
  return WriteTemporaryRescueFile(base + ".", bytes);
}
