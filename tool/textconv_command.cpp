// textconv FILE: what git diff shows of a version of the table. Unlike dump it never fails
// on content, so that one bad version in the history does not stop git log -p: what is no
// table is shown as a comment saying so and a hex listing of its bytes.
#include <algorithm>
#include <cstdio>

#include "platform/system/files.h"
#include "table/listing.h"
#include "table/table_io.h"
#include "tool/commands.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::size_t HexLineBytes = 16;
// Beyond this much, the bytes are counted, not listed.
constexpr std::size_t ShownBytesLimit = 64 * 1024;

std::string HexLine(std::string_view bytes, std::size_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "%08zx ", offset);
  std::string line = text;
  std::string visible;
  for (std::size_t index = 0; index < HexLineBytes; ++index) {
    if (index >= bytes.size()) {
      line += "   ";
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(bytes[index]);
    std::snprintf(text, sizeof text, " %02x", byte);
    line += text;
    visible += byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
  }
  return line + "  |" + visible + "|\n";
}

// "# WHAT: N bytes" and the bytes listed 16 to a line, with their offset from first.
std::string HexListing(const std::string& what, std::string_view bytes, long long total, std::size_t first) {
  std::string text = "# " + what + ": " + std::to_string(total) + (total == 1 ? " byte\n" : " bytes\n");
  const std::string_view shown = bytes.substr(0, ShownBytesLimit);
  for (std::size_t offset = 0; offset < shown.size(); offset += HexLineBytes)
    text += HexLine(shown.substr(offset, HexLineBytes), first + offset);
  if (static_cast<long long>(shown.size()) < total)
    text += "# ... " + std::to_string(total - static_cast<long long>(shown.size())) + " bytes more\n";
  return text;
}

std::string VersionText(std::string_view bytes, long long total) {
  TableImage image;
  if (!TableFromBytes(bytes, image)) return HexListing("not a table", bytes, total, 0);
  std::string text = DumpListing(image);
  if (total > TableFileSize)
    text += HexListing("after the table", bytes.substr(TableFileSize), total - TableFileSize, TableFileSize);
  return text;
}

}  // namespace

int RunTextconv(const CommandLine& line) {
  const std::string& path = line.operands[0];
  std::string bytes;
  FileFacts facts;
  const FileResult read =
      path == "-"
          ? ReadStandardInput(bytes)
          : ReadFileContents(path, bytes, {.regularOnly = false, .limit = TableFileSize + ShownBytesLimit}, &facts);
  if (!read.Ok()) {
    Complain(CannotText("read", path, read.error));
    return ExitFailure;
  }
  const long long total = std::max(facts.size, static_cast<long long>(bytes.size()));
  return PrintOut(VersionText(bytes, total)) ? ExitSuccess : ExitFailure;
}
