/*
 * Places are prepared in ordinary code, where each directory is checked, its handle duplicated and
 * its name copied into a fixed buffer. WriteSignalSafeFile then walks them in the order added,
 * composing names on the stack and creating, writing and flushing until one file is whole. All
 * state lives in the caller's SignalSafeFile, including the noise that unique names advance, so
 * adding and clearing must not overlap a write.
 */
#include "platform/system/signal_safe_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/system/file_calls.h"
#include "platform/system/file_steps.h"

namespace {

// Names tried in one place: the first and 99 more, as the rescue of a failed save does.
constexpr int NamesPerPlace = 100;
constexpr int UniqueLetters = 6;
constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The result is never 0, because AddSignalSafePlace takes a zero noise to mean that none has been
// drawn yet; the fallback sets the lowest bit for that reason.
unsigned long long DrawNoise() {
  unsigned long long noise = 0;
  if (getrandom(&noise, sizeof noise, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof noise) && noise != 0)
    return noise;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (static_cast<unsigned long long>(now.tv_nsec) ^ (static_cast<unsigned long long>(getpid()) << 32)) | 1;
}

// splitmix64: every call a new, well-mixed value.
unsigned long long NextNoise(unsigned long long& state) {
  unsigned long long value = (state += 0x9E3779B97F4A7C15ULL);
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

// The attempt-th name of a place in out: NAME, NAME.1 ... or NAME and six letters.
void ComposeName(SignalSafeFile& file, const SignalSafePlace& place, int attempt, char* out) {
  std::size_t length = std::strlen(place.name);
  std::memcpy(out, place.name, length);
  if (place.further == FurtherNames::Unique) {
    unsigned long long noise = NextNoise(file.noise);
    // The array's size counts its closing NUL, so one less is the 62 usable letters; dividing by
    // 62 each round brings up the next base-62 digit.
    for (int letter = 0; letter < UniqueLetters; ++letter, noise /= sizeof Letters - 1)
      out[length++] = Letters[noise % (sizeof Letters - 1)];
  } else if (attempt > 0) {
    out[length++] = '.';
    // Attempt 7 gives NAME.7 and attempt 37 gives NAME.37; two digits are enough because attempts
    // stop at 99.
    if (attempt >= 10) out[length++] = static_cast<char>('0' + attempt / 10);
    out[length++] = static_cast<char>('0' + attempt % 10);
  }
  out[length] = '\0';
}

enum class Creation { Written, NameTaken, Failed };

Creation CreateWritten(int directory, const char* name, const void* bytes, std::size_t count) {
  const int file = fileCalls.openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  // With O_EXCL a symbolic link of that name also counts as taken, even a dangling one.
  if (file < 0) return errno == EEXIST ? Creation::NameTaken : Creation::Failed;
  const bool written = WriteWhole(file, {static_cast<const char*>(bytes), count}) && fileCalls.fsync(file) == 0;
  fileCalls.close(file);  // after a good flush the bytes are on disk, whatever close says
  if (!written) {
    // The name was created by this call, so removing it cannot lose a file that stood there
    // before.
    unlinkat(directory, name, 0);
    return Creation::Failed;
  }
  // The file's own fsync need not make its directory entry durable, so the directory is flushed as
  // well.
  FlushDirectory(directory);
  return Creation::Written;
}

}  // namespace

bool AddSignalSafePlace(SignalSafeFile& file, int directory, std::string_view name, FurtherNames further) {
  struct stat status;
  // Room is kept for six letters and the NUL: a name of 257 bytes makes 263 and still fits in 264.
  // Numbered names need at most three more, so one test serves both.
  if (file.count == SignalSafePlaceCapacity || name.empty() ||
      name.size() + UniqueLetters >= sizeof file.places[0].name || directory < 0 || fstat(directory, &status) != 0 ||
      !S_ISDIR(status.st_mode))
    return false;
  for (int index = 0; index < file.count; ++index) {
    const SignalSafePlace& known = file.places[index];
    // The naming is part of the comparison, so one directory can be added twice, once numbered and
    // once unique.
    if (known.device == status.st_dev && known.inode == status.st_ino && known.further == further) return false;
  }
  SignalSafePlace place;
  place.directory = fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (place.directory < 0) return false;
  place.device = status.st_dev;
  place.inode = status.st_ino;
  place.further = further;
  std::memcpy(place.name, name.data(), name.size());
  place.name[name.size()] = '\0';
  if (file.noise == 0) file.noise = DrawNoise();
  file.places[file.count++] = place;
  return true;
}

bool AddSignalSafePlace(SignalSafeFile& file, const std::string& directoryPath, std::string_view name,
                        FurtherNames further) {
  const int directory = OpenDirectory(directoryPath);
  if (directory < 0) return false;
  const bool added = AddSignalSafePlace(file, directory, name, further);
  // The call above duplicated the handle, so this one is closed whether or not the place was
  // added.
  close(directory);
  return added;
}

void ClearSignalSafeFile(SignalSafeFile& file) {
  for (int index = 0; index < file.count; ++index) close(file.places[index].directory);
  // The noise goes back to 0 too, so the next place added draws afresh.
  file = SignalSafeFile{};
}

int WriteSignalSafeFile(SignalSafeFile& file, const void* bytes, std::size_t count) {
  // A handler may interrupt code that is about to read errno, so its value is put back before
  // returning.
  const int savedErrno = errno;
  file.createdPlace = -1;
  for (int index = 0; index < file.count && file.createdPlace < 0; ++index) {
    const SignalSafePlace& place = file.places[index];
    for (int attempt = 0; attempt < NamesPerPlace; ++attempt) {
      char name[sizeof file.createdName];
      ComposeName(file, place, attempt, name);
      const Creation creation = CreateWritten(place.directory, name, bytes, count);
      // Only a taken name is worth another attempt here; after 100 taken names the next place gets
      // its turn.
      if (creation == Creation::NameTaken) continue;
      if (creation == Creation::Written) {
        std::memcpy(file.createdName, name, std::strlen(name) + 1);
        file.createdPlace = index;
      }
      break;  // a place that failed otherwise is left for the next
    }
  }
  errno = savedErrno;
  return file.createdPlace;
}
