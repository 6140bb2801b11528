#include "shell/rescue_file.h"

#include <cerrno>

#include "platform/system/files.h"

namespace {

// Names tried beside the table before the temporary directory: NAME.rescue, NAME.rescue.1 ...
constexpr int NumberedNames = 100;
constexpr unsigned RescueMode = 0600;

}  // namespace

std::string WriteRescueFile(const std::string& tablePath, std::string_view suffix, std::string_view bytes) {
  std::string target;
  if (!ResolveSymbolicLinks(tablePath, target).Ok()) target = tablePath;
  const std::string base = target + std::string(suffix);
  for (int number = 0; number < NumberedNames; ++number) {
    const std::string path = number == 0 ? base : base + "." + std::to_string(number);
    const FileResult result = CreateFileContents(path, bytes, RescueMode);
    if (result.Ok()) return path;
    // Only a name already taken is worth another try here.
    if (result.failedStep != FileStep::Open || result.error != EEXIST) break;
  }
  std::string path;
  const std::string prefix = BaseNameOfPath(base) + ".";
  return CreateTemporaryFile(TemporaryDirectory(), prefix, bytes, path).Ok() ? path : std::string();
}
