// load [--update] LISTING FILE: the table of a listing written to FILE, only when all of it
// is valid. With --update the listing may give only some entries: those change in FILE, the
// others are kept; FILE is read and written through one pin, and left alone when nothing
// changes.
#include "platform/system/files.h"
#include "table/entry_changes.h"
#include "table/listing.h"
#include "tool/commands.h"
#include "tool/shell_word.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

namespace {

// More would scroll the first ones, which often cause the rest, out of sight.
constexpr std::size_t ShownErrors = 50;
// Far more than any listing of a table (a full one is some 15 KiB), and little enough to
// hold: a longer input, an endless one included, is refused once this much is read.
constexpr std::size_t MaxListingSize = 8 * 1024 * 1024;

void ReportErrors(const std::string& listing, const std::string& file, const ListingCheck& errors) {
  const std::string name = ShownPath(listing);
  std::string text;
  for (const ListingError& error : errors.first)
    text += name + ':' + std::to_string(error.line) + ": " + error.message + '\n';
  WriteError(text);
  std::string summary = name + ": " + std::to_string(errors.count) + (errors.count == 1 ? " error" : " errors");
  if (errors.count > ShownErrors) summary += " (the first " + std::to_string(ShownErrors) + " shown)";
  Complain(summary + "; " + ShownPath(file) + " not written");
}

}  // namespace

int RunLoad(const CommandLine& line) {
  const std::string& listing = line.operands[0];
  const std::string& file = line.operands[1];
  std::string text;
  const std::size_t limit = MaxListingSize + 1;
  const FileResult read = listing == "-" ? ReadStandardInput(text, limit)
                                         : ReadFileContents(listing, text, ReadOptions{.regularOnly = false, .limit = limit});
  if (!read.Ok()) {
    Complain(CannotText("read", listing, read.error));
    return ExitFailure;
  }
  if (text.size() > MaxListingSize) {
    Complain(ShownPath(listing) + ": more than " + std::to_string(MaxListingSize) + " bytes, too long for a listing; " +
             ShownPath(file) + " not written");
    return ExitFailure;
  }
  const bool update = line.Has("--update");
  TableImage image = {};
  PinnedFile pin;
  if (update && !ReadTableArgument(file, image, &pin)) return ExitFailure;
  const TableImage before = image;
  const ListingCheck errors = update ? CheckPartialListing(text, image, ShownErrors)
                                     : CheckListing(text, image, ShownErrors);
  if (errors.count != 0 && text.size() == TableFileSize) {
    Complain(ShownPath(listing) + " is a table, not a listing (" + std::string(ToolName) + " dump " +
             PastedWord(listing) + " makes the listing)");
    return ExitFailure;
  }
  // What holds bytes no text has is no listing: its lines are not quoted back.
  if (errors.count != 0 && text.find('\0') != std::string::npos) {
    Complain(ShownPath(listing) + ": not a listing (it holds NUL bytes, which no text has); " + ShownPath(file) +
             " not written");
    return ExitFailure;
  }
  if (errors.count != 0) {
    ReportErrors(listing, file, errors);
    return ExitFailure;
  }
  if (update && ChangedEntries(before, image).empty()) return ExitSuccess;
  return WriteTableArgument(file, image, update ? &pin : nullptr) == TableWrite::Written ? ExitSuccess : ExitFailure;
}
