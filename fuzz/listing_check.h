#pragma once
// The listing's round trip, for its fuzz targets: a table dumps to a listing that loads back
// without an error to the same table, byte for byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "table/listing.h"

inline void CheckListingRoundTrip(const TableImage& image) {
  const std::string listing = DumpListing(image);
  TableImage loaded;
  std::memset(&loaded, 0x5A, sizeof loaded);
  const std::vector<ListingError> errors = LoadListing(listing, loaded);
  if (!errors.empty()) {
    std::fprintf(stderr, "listing round trip: %zu errors, first on line %d: %s\n", errors.size(), errors[0].line,
                 errors[0].message.c_str());
    std::abort();
  }
  if (std::memcmp(&loaded, &image, sizeof image) != 0) {
    std::fprintf(stderr, "listing round trip: the dump loads to another table\n");
    std::abort();
  }
}
