// set FILE ENTRY NAME [KINDS]: one entry's name, and its operand kinds when given (as the
// listing writes them), written to FILE through the pin it was read through, by the atomic
// save. A name over 7 bytes, unknown kinds or an unknown entry write nothing.
#include "platform/text/safe_text.h"
#include "table/entry_changes.h"
#include "table/listing.h"
#include "tool/commands.h"
#include "tool/entry_arguments.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

int RunSet(const CommandLine& line) {
  std::vector<int> positions;
  if (!ReadEntryArguments("set", std::span(line.operands).subspan(1, 1), positions))
    return ExitUsage;
  const std::string& name = line.operands[2];
  if (name.size() > sizeof MnemonicEntry::name) {
    ComplainOfUsage("set: name longer than 7 bytes: " + EscapedText(name));
    return ExitUsage;
  }
  const std::optional<uint8_t> operands =
      line.operands.size() > 3 ? OperandKindsOfText(line.operands[3]) : std::optional<uint8_t>(0);
  if (!operands) {
    ComplainOfUsage("set: unknown operand kinds: " + EscapedText(line.operands[3]) +
                    " (write them as the listing does: byte, rel+,rel-, none)");
    return ExitUsage;
  }
  const std::string& path = line.operands[0];
  PinnedFile pin;
  TableImage image;
  if (!ReadTableArgument(path, image, &pin)) return ExitFailure;
  const TableImage before = image;
  MnemonicEntry& entry = image.entries[positions.front()];
  std::string padded = name;
  padded.resize(sizeof entry.name, ' ');
  padded.copy(entry.name, sizeof entry.name);
  if (line.operands.size() > 3) entry.operands = *operands;
  // An entry set to what it holds leaves the file alone, file times and all.
  if (ChangedEntries(before, image).empty()) return ExitSuccess;
  return WriteTableArgument(path, image, &pin) == TableWrite::Written ? ExitSuccess : ExitFailure;
}
