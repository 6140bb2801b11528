// Any text into load: it either gives a table, whose dump loads back to the same table, or
// errors, each naming a line of the text, in line order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/listing_check.h"

namespace {

int LineCount(std::string_view text) {
  const auto breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TableImage image;
  const std::vector<ListingError> errors = LoadListing(text, image);
  if (errors.empty()) {
    CheckListingRoundTrip(image);
    return 0;
  }
  const int lastLine = std::max(LineCount(text), 1);
  int previous = 1;
  for (const ListingError& error : errors) {
    if (error.line < previous || error.line > lastLine || error.message.empty()) {
      std::fprintf(stderr, "listing load: error at line %d (after line %d, of %d lines): %s\n", error.line, previous,
                   lastLine, error.message.c_str());
      std::abort();
    }
    previous = error.line;
  }
  return 0;
}
