#include "platform/system/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/file_steps.h"

namespace {

constexpr int NameAttempts = 100;

// The whole file copied into a new one of the same bits; removed again when that fails.
FileResult CopyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  FileFacts facts;
  const FileResult read = ReadFileContents(from, bytes, ReadOptions{}, &facts);
  if (!read.Ok()) return read;
  const FileResult created = CreateFileContents(to, bytes, facts.mode);
  if (created.Ok() && chmod(to.c_str(), facts.mode) != 0) return FailedAt(FileStep::Write, errno);
  return created;
}

}  // namespace

FileResult MakePrivateDirectory(const std::string& parent, const std::string& prefix, std::string& created) {
  const std::string base = parent.empty() || parent.back() == '/' ? parent : parent + "/";
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    const std::string path = base + prefix + UniqueSuffix();
    if (mkdir(path.c_str(), 0700) == 0) {
      created = path;
      return {};
    }
    if (errno != EEXIST) return FailedAt(FileStep::Open, errno);
  }
  return FailedAt(FileStep::Open, EEXIST);
}

FileResult LinkOrCopyFile(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) return {};
  if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EACCES) return FailedAt(FileStep::Write, errno);
  return CopyFile(from, to);
}

FileResult MakeSymbolicLink(const std::string& target, const std::string& linkPath) {
  return symlink(target.c_str(), linkPath.c_str()) == 0 ? FileResult{} : FailedAt(FileStep::Write, errno);
}

FileResult RemovePrivateDirectory(const std::string& directory) {
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) return FailedAt(FileStep::Open, errno);
  const int descriptor = dirfd(handle);
  FileResult result;
  while (const dirent* entry = readdir(handle)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlinkat(descriptor, name.c_str(), 0) != 0 && result.Ok()) result = FailedAt(FileStep::Write, errno);
  }
  closedir(handle);
  if (rmdir(directory.c_str()) != 0 && result.Ok()) result = FailedAt(FileStep::Write, errno);
  return result;
}

bool IsRunnableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}
