#pragma once
// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced), inflated by the
// system's zlib (libz.so.1, part of every Debian system) loaded at run time, so the tests
// need no image library.
#include <cstdint>
#include <string>
#include <vector>

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row

  uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// The image in the file; an empty error when it could be read, else why not.
PngPixels ReadPng(const std::string& bytes, std::string& error);
