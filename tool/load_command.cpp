// load LISTING FILE: the table of a listing written to FILE, only when all of it is valid.
#include "platform/system/files.h"
#include "table/listing.h"
#include "tool/commands.h"
#include "tool/table_files.h"
#include "tool/tool_messages.h"

namespace {

// More would scroll the first ones, which often cause the rest, out of sight.
constexpr std::size_t ShownErrors = 50;

void ReportErrors(const std::string& listing, const std::string& file, const std::vector<ListingError>& errors) {
  const std::string name = ShownPath(listing);
  std::string text;
  for (std::size_t index = 0; index < std::min(errors.size(), ShownErrors); ++index)
    text += name + ':' + std::to_string(errors[index].line) + ": " + errors[index].message + '\n';
  WriteError(text);
  std::string summary = name + ": " + std::to_string(errors.size()) + (errors.size() == 1 ? " error" : " errors");
  if (errors.size() > ShownErrors) summary += " (the first " + std::to_string(ShownErrors) + " shown)";
  Complain(summary + "; " + file + " not written");
}

}  // namespace

int RunLoad(const CommandLine& line) {
  const std::string& listing = line.operands[0];
  const std::string& file = line.operands[1];
  std::string text;
  const FileResult read =
      listing == "-" ? ReadStandardInput(text) : ReadFileContents(listing, text, ReadOptions{.regularOnly = false});
  if (!read.Ok()) {
    Complain(CannotText("read", listing, read.error));
    return ExitFailure;
  }
  TableImage image = {};
  const std::vector<ListingError> errors = LoadListing(text, image);
  if (!errors.empty()) {
    ReportErrors(listing, file, errors);
    return ExitFailure;
  }
  return WriteTableArgument(file, image) ? ExitSuccess : ExitFailure;
}
