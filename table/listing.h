#pragma once
// The listing: a table as text, one line per entry in file order under a comment line per
// table, and such text read back. Only text here; the callers read and write the files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_store.h"

struct ListingError {
  int line;  // from 1; a missing entry is reported at the listing's last line
  std::string message;
};

struct ListingCheck {
  std::vector<ListingError> first;  // in line order, the missing entries last
  std::size_t count = 0;            // of all the listing's errors, those in first included
};

// A line longer than this is an error of its own, not read as an entry.
constexpr std::size_t MaxListingLine = 64 * 1024;

// The whole table, every line ending in a line feed.
std::string DumpListing(const TableImage& image);
// The listing's line of one entry, "1 05 JMP     rel+,rel-" and the line feed.
std::string ListingLine(const TableImage& image, int position);
// The operand byte of operand kinds as the listing writes them ("byte", "rel+,rel-",
// "none", "9,spec"), any case; nothing for any other text.
std::optional<uint8_t> OperandKindsOfText(std::string_view text);
// Every error of the listing, in line order, the missing entries last; none when each entry
// stands on exactly one valid line, and then image holds the table.
std::vector<ListingError> LoadListing(std::string_view text, TableImage& image);
// The same with only the first `kept` errors kept, and all of them counted.
ListingCheck CheckListing(std::string_view text, TableImage& image, std::size_t kept);
// A partial listing read over the table in image: each entry it gives at most once, the
// others kept. When there are errors, image is left as it was.
ListingCheck CheckPartialListing(std::string_view text, TableImage& image, std::size_t kept);
// Whether the bytes begin as DumpListing's text does (after a byte order mark, perhaps): a
// listing mistaken for a table.
bool BeginsAsListing(std::string_view bytes);
