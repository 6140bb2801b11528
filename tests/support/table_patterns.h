#pragma once
// Table images for tests: bytes that differ from seed to seed and from entry to entry, so
// that any mix-up of two versions or of two places shows.
#include <cstddef>
#include <string>

inline std::string PatternImage(int seed, std::size_t size = 4608) {
  std::string image(size, '\0');
  for (std::size_t index = 0; index < size; ++index) {
    image[index] = static_cast<char>((index * 7 + index / 256 + static_cast<std::size_t>(seed) * 31) & 0xFF);
  }
  return image;
}
