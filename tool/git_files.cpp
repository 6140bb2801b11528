#include "tool/git_files.h"

#include "platform/system/pinned_file.h"

namespace {

// A line of git's state files: an object name, a ref, a todo command.
constexpr std::size_t MaxLine = 4096;

}  // namespace

std::string ReadGitFile(const std::string& gitDirectory, std::string_view name, std::size_t limit) {
  PinnedFile place;
  std::string bytes;
  if (!PinPlace(gitDirectory + '/' + std::string(name), place).Ok() ||
      !ReadBesidePinned(place, place.name, bytes, limit).Ok())
    bytes.clear();
  ReleasePin(place);
  return bytes;
}

std::string ReadGitLine(const std::string& gitDirectory, std::string_view name) {
  const std::string bytes = ReadGitFile(gitDirectory, name, MaxLine);
  return bytes.substr(0, bytes.find('\n'));
}
