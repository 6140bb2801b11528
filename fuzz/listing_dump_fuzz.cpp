// Any table through dump then load: the same 4608 bytes come back, with no error. The input
// is the table's bytes; a shorter one is padded with zeros, a longer one cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/listing_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TableImage image = {};
  std::memcpy(&image, data, std::min(size, sizeof image));
  CheckListingRoundTrip(image);
  return 0;
}
