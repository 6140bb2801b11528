/*
 * Turns paths into descriptors, moves contents through them and reports failures as a FileResult.
 * Reading gets its descriptor from OpenFileToRead, which has already checked the kind of file;
 * creating gets a directory handle and hands it with a bare name to CreateFileAt. The path helpers
 * at the end build on one another and answer with an empty string or the unchanged path where the
 * system gives no answer. No state is kept here between calls.
 */
#include "platform/system/files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/system/file_steps.h"
#include "platform/system/free_name.h"
#include "platform/system/host.h"
#include "platform/system/pinned_file.h"

namespace {

constexpr std::size_t ReadChunk = 64 * 1024;
// Symbolic links followed at most, as the system itself allows.
constexpr int MaxLinkHops = 40;

// Reads until the end or the limit.
bool ReadAll(int descriptor, std::string& bytes, std::size_t limit) {
  char chunk[ReadChunk];
  while (bytes.size() < limit) {
    // Never asks for more than the limit leaves: with a limit of 100000, a full first read of
    // 65536 is followed by one of at most 34464.
    const std::size_t wanted = std::min(sizeof chunk, limit - bytes.size());
    const ssize_t got = read(descriptor, chunk, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

std::string OwnLinkTarget() {
  std::string path;
  return ReadLinkAt(AT_FDCWD, "/proc/self/exe", path) ? path : std::string();
}

}  // namespace

// bytes and facts are cleared first, so a failed open leaves both empty. After a failed read,
// bytes keeps what had arrived before the error.
FileResult ReadFileContents(const std::string& path, std::string& bytes, ReadOptions options, FileFacts* facts) {
  bytes.clear();
  if (facts != nullptr) *facts = {};
  FileResult result;
  const int file = OpenFileToRead(path, options, result);
  if (file < 0) return result;
  // Zeroed, so that after a failed fstat the facts come out as size 0 and mode 0.
  struct stat status = {};
  if (fstat(file, &status) != 0) result = FailedAt(FileStep::Open, errno);
  else if (!ReadAll(file, bytes, options.limit)) result = FailedAt(FileStep::Read, errno);
  if (facts != nullptr) {
    // With a limit of 10, a regular file of 5000 bytes reports 5000, which lets the caller see
    // that it holds only a part.
    facts->size = S_ISREG(status.st_mode) ? status.st_size : static_cast<long long>(bytes.size());
    facts->mode = status.st_mode & 07777;
  }
  close(file);
  return result;
}

bool StandardStreamsAreTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

FileResult ReadStandardInput(std::string& bytes, std::size_t limit, FileFacts* facts) {
  bytes.clear();
  const FileResult result = ReadAll(STDIN_FILENO, bytes, limit) ? FileResult{} : FailedAt(FileStep::Read, errno);
  struct stat status = {};
  if (facts != nullptr) {
    const bool regular = fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode);
    facts->size = regular ? status.st_size : static_cast<long long>(bytes.size());
    facts->mode = status.st_mode & 07777;
  }
  return result;
}

FileResult CreateFileContents(const std::string& path, std::string_view bytes, unsigned mode) {
  std::string name;
  const int directory = OpenParentDirectory(path, name);
  if (directory < 0) return FailedAt(FileStep::Open, errno);
  const FileResult result = CreateFileAt(directory, name, bytes, mode);
  close(directory);
  return result;
}

FileResult CreateTemporaryFile(const std::string& directory, const std::string& prefix, std::string_view bytes,
                               std::string& createdPath) {
  // One handle serves all attempts, so they stay in the same directory even if its path is renamed
  // meanwhile.
  const int handle = OpenDirectory(directory);
  if (handle < 0) return FailedAt(FileStep::Open, errno);
  constexpr int Attempts = 100;
  std::string name;
  // Only EEXIST leads to another name; another failure, such as a full disk, ends the series at
  // once. When all 100 names are taken, the result is EEXIST.
  const FileResult result = CreateWithFreeName(
      Attempts, [&](int) { return prefix + UniqueSuffix(); },
      [&](const std::string& candidate) { return CreateFileAt(handle, candidate, bytes, 0600); }, name);
  if (result.Ok()) createdPath = (directory.empty() || directory.back() == '/' ? directory : directory + "/") + name;
  close(handle);
  return result;
}

// Follows only the last component, one link a turn; links among the directories before it stay in
// target as written. On failure target holds the path reached so far.
FileResult ResolveSymbolicLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    std::string name;
    const int directory = OpenParentDirectory(target, name);
    // A missing directory means a missing end, which counts as success with target naming where
    // the file would be.
    if (directory < 0) return errno == ENOENT ? FileResult{} : FailedAt(FileStep::Open, errno);
    struct stat status;
    std::string text;
    bool link = false;
    int error = 0;
    if (fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      error = errno == ENOENT ? 0 : errno;
    } else if (S_ISLNK(status.st_mode)) {
      link = ReadLinkAt(directory, name, text);
      if (!link) error = errno;
    }
    close(directory);
    if (error != 0) return FailedAt(FileStep::Open, error);
    if (!link) return {};
    if (text.empty()) return FailedAt(FileStep::Open, ENOENT);
    // A relative text counts from the link's own directory: "/a/link" holding "../c" becomes
    // "/a/../c", with ".." left for the system to resolve.
    target = text.front() == '/' ? text : DirectoryOfPath(target) + text;
  }
  // Links that lead back to each other end here instead of looping forever.
  return FailedAt(FileStep::Open, ELOOP);
}

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && directory[0] != '\0' ? directory : "/tmp";
}

std::string CurrentDirectory() {
  // With a null buffer and size 0 the C library allocates as much as the path needs, and the
  // caller must free it.
  char* path = getcwd(nullptr, 0);
  if (path == nullptr) return std::string();
  std::string directory = path;
  std::free(path);
  return directory;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  const std::string directory = CurrentDirectory();
  if (directory.empty()) return path;
  // In the root directory the working directory is "/" itself, which needs no second slash.
  return directory + (directory.back() == '/' ? "" : "/") + path;
}

std::string ExecutablePath() { return Host().executablePath(); }

std::string ProcessExecutablePath() {
  std::string path = OwnLinkTarget();
  if (!path.empty()) return path;
  // The system could not say (no /proc, or a path longer than it reports): the path the
  // program was started by, when it names a directory.
  path = program_invocation_name != nullptr ? program_invocation_name : "";
  // A name without a slash was found by a search of PATH, so it does not tell the directory.
  if (path.find('/') == std::string::npos) return std::string();
  while (path.starts_with("./")) path.erase(0, 2);
  return AbsolutePath(path);
}
