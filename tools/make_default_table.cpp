// Writes a fresh default table: every entry named as the clear command names it, operands
// none. Never replaces an existing file.
#include <cstdio>

#include "table/table_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
    return 2;
  }
  TableImage image;
  FillDefaultTable(image);
  FILE* file = std::fopen(argv[1], "wbx");  // x: fail when the file exists
  if (file == nullptr) return 0;
  bool written = std::fwrite(&image, 1, sizeof image, file) == sizeof image;
  if (std::fclose(file) != 0 || !written) {
    std::remove(argv[1]);
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
