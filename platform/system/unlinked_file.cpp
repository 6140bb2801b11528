/*
 * Opens the path once and checks the open descriptor, not the name, so the file checked is the
 * file read.
 */
#include "platform/system/unlinked_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileResult ReadUnlinkedFile(const std::string& path, std::string& bytes, std::size_t limit) {
  // O_NONBLOCK keeps a FIFO without a writer from blocking open before the type check.
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return {FileStep::Open, errno};
  struct stat facts;
  FileResult result;
  if (fstat(file, &facts) != 0) {
    result = {FileStep::Open, errno};
  } else if (!S_ISREG(facts.st_mode)) {
    result = {FileStep::Open, S_ISDIR(facts.st_mode) ? EISDIR : NotRegularFileError};
  } else {
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
      // Bytes already in the string count: starting empty with limit 100000, a full 65536 leaves
      // at most 34464.
      const ssize_t got = read(file, chunk, sizeof chunk < limit - bytes.size() ? sizeof chunk : limit - bytes.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) result = {FileStep::Read, errno};
      if (got <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
  }
  close(file);
  return result;
}
