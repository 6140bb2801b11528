/*
 * Turns a directory into one line of text, so that a test can compare everything a save left
 * behind with a single string. DescribeDirectory walks the names, KindOf tells what each entry is
 * without following links, and ContentClass sorts a regular file's bytes against the known
 * patterns.
 */
#include "file_layout.h"

#include <sys/stat.h>

#include "platform/system/temporary_file.h"
#include "tests/support/file_contents.h"
#include "tests/support/table_patterns.h"

std::string OldBytes() { return PatternImage(1); }
std::string NewBytes() { return PatternImage(2); }
std::string LongerOldBytes() { return PatternImage(1, 6000); }

namespace {

std::string ContentClass(const std::string& bytes) {
  const std::string fresh = NewBytes();
  if (bytes == OldBytes()) return "old";
  if (bytes == fresh) return "new";
  if (bytes == LongerOldBytes()) return "longer";
  // The split matches a first write cut to half its bytes: new up to the middle, old from there
  // on.
  const std::size_t half = fresh.size() / 2;
  if (bytes == fresh.substr(0, half) + OldBytes().substr(half)) return "mixed";
  return std::to_string(bytes.size()) + "B";
}

std::string KindOf(const std::string& path) {
  struct stat status;
  // lstat looks at the entry itself, so a link is reported as a link even when its target is
  // missing.
  if (lstat(path.c_str(), &status) != 0) return "gone";
  if (S_ISLNK(status.st_mode)) return "link";
  if (S_ISFIFO(status.st_mode)) return "fifo";
  if (S_ISDIR(status.st_mode)) return "dir";
  return ContentClass(ReadWholeFile(path));
}

}  // namespace

std::string DescribeDirectory(const std::string& directory, const std::string& table, ino_t pinnedNode) {
  std::string text;
  for (const std::string& name : NamesInDirectory(directory)) {
    const std::string path = directory + "/" + name;
    const bool temporary = IsTemporaryNameOf(name, table);
    // The six random letters are cut off: ".t.tbl.ABCDEF" becomes ".t.tbl.*", the same on every
    // run.
    text += (text.empty() ? "" : " ") + (temporary ? name.substr(0, name.size() - 6) + "*" : name) + "=" + KindOf(path);
    struct stat status;
    if (name == table && lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
      text += status.st_ino == pinnedNode ? "(same node)" : "(new node)";
  }
  return text;
}
