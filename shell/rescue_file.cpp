#include "shell/rescue_file.h"

#include "platform/system/files.h"
#include "platform/system/free_name.h"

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
  const auto numbered = [&](int number) { return number == 0 ? base : base + "." + std::to_string(number); };
  const auto create = [&](const std::string& name) { return CreateBesidePinned(table, name, bytes, RescueMode); };
  std::string name;
  if (table.directory >= 0 && CreateWithFreeName(NumberedNames, numbered, create, name).Ok())
    return PathBesidePinned(table, name);
  return WriteTemporaryRescueFile(base + ".", bytes);
}
