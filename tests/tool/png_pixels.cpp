/*
 * Reads a PNG in three steps: the chunks are walked for the header and the compressed data, zlib
 * inflates the joined data, and the row filters are undone to give one 0xRRGGBB value per pixel. A
 * problem found on the way puts its reason into error and returns early. On success error is not
 * touched, so the caller must pass it in empty.
 */
#include "png_pixels.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

using Uncompress = int (*)(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                           unsigned long sourceLen);

// Needs four bytes from at on. The cast matters where char is signed: 0x89 would otherwise be
// extended to a negative number and spoil the higher bytes.
uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Picks the neighbour closest to a + b - c, ties going to a, then b. With a = 10, b = 20, c = 12,
// p is 18 and the distances are 8, 2 and 6, so b is taken.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

PngPixels ReadPng(const std::string& bytes, std::string& error) {
  PngPixels image;
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) {
    error = "not a PNG";
    return image;
  }
  int channels = 0;
  std::string compressed;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const uint32_t length = BigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    // 12 is the length, type and checksum around the data. A chunk cut off by the end of the file
    // ends the walk; missing image data then show up when inflating.
    if (at + 12 + length > bytes.size()) break;
    if (type == "IHDR") {
      image.width = static_cast<int>(BigEndian(bytes, at + 8));
      image.height = static_cast<int>(BigEndian(bytes, at + 12));
      const int depth = static_cast<unsigned char>(bytes[at + 16]);
      const int colour = static_cast<unsigned char>(bytes[at + 17]);
      const int interlace = static_cast<unsigned char>(bytes[at + 20]);
      channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) {
        error = "a PNG of a kind this reader does not take";
        return image;
      }
    } else if (type == "IDAT") {
      // The IDAT chunks are pieces of one zlib stream, so they can be inflated only once joined in
      // file order.
      compressed += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  void* zlib = dlopen("libz.so.1", RTLD_NOW);
  const auto uncompress = zlib != nullptr ? reinterpret_cast<Uncompress>(dlsym(zlib, "uncompress")) : nullptr;
  if (uncompress == nullptr) {
    error = "the system's zlib (libz.so.1) cannot be loaded";
    return image;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
  // Each row has a filter byte before its pixels: 2 by 3 pixels in RGB take (6 + 1) * 3 = 21
  // bytes.
  std::vector<unsigned char> raw((stride + 1) * image.height);
  unsigned long rawLength = raw.size();
  const int status = uncompress(raw.data(), &rawLength, reinterpret_cast<const unsigned char*>(compressed.data()),
                                compressed.size());
  dlclose(zlib);
  if (status != 0 || rawLength != raw.size()) {
    error = "the PNG's image data do not inflate to its size";
    return image;
  }
  // The filters count the row above the first one as zeros.
  std::vector<unsigned char> previous(stride, 0), row(stride);
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const unsigned char* line = raw.data() + y * (stride + 1);
    const int filter = line[0];
    for (std::size_t x = 0; x < stride; ++x) {
      // The left neighbour is a whole pixel back, not a byte, and is read from row, already
      // restored, so x must run upwards.
      const int a = x >= static_cast<std::size_t>(channels) ? row[x - channels] : 0;
      const int b = previous[x];
      const int c = x >= static_cast<std::size_t>(channels) ? previous[x - channels] : 0;
      const int predictors[5] = {0, a, b, (a + b) / 2, Paeth(a, b, c)};
      if (filter > 4) {
        error = "a PNG row with an unknown filter";
        return image;
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      row[x] = static_cast<unsigned char>(line[1 + x] + predictors[filter]);
    }
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* pixel = row.data() + x * channels;
      image.rgb.push_back(static_cast<uint32_t>(pixel[0]) << 16 | pixel[1] << 8 | pixel[2]);
    }
    previous = row;
  }
  return image;
}
