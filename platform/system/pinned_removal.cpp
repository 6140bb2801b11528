/*
 * Unlinks the pinned name through the directory's handle, after a look shows it still holds the
 * pinned file.
 */
#include "platform/system/pinned_removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/file_steps.h"

FileResult RemovePinnedFile(const PinnedFile& pin) {
  // Pinned as none: a file made there since stays.
  if (pin.file < 0) return {};
  FileIdentity now;
  switch (LookAtPinnedName(pin, now)) {
    case NameHolds::Nothing:
      return {};
    case NameHolds::PinnedFile:
      break;
    default:
      return FailedAt(FileStep::Write, NameTakenError);
  }
  // ENOENT: the name went after the look, as good as Nothing.
  if (unlinkat(pin.directory, pin.name.c_str(), 0) != 0 && errno != ENOENT)
    return FailedAt(FileStep::Write, errno);
  return {};
}
