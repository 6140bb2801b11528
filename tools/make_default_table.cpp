// Writes a fresh default table: every entry named as the clear command names it, operands
// none. Never replaces an existing file.
#include <cstdio>
#include <cstring>

#include "shell/table_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
    return 2;
  }
  unsigned char image[TableFileSize];
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    const TableLayout& layout = LayoutOfKind(kind);
    for (int index = 0; index < layout.entryCount; ++index) {
      unsigned char* entry = image + layout.fileOffset + index * 8;
      std::memcpy(entry, layout.clearPrefix, 4);
      std::memcpy(entry + 4, HexText(index + layout.numberOffset, 1).chars, 2);
      entry[6] = ' ';
      entry[7] = 0;
    }
  }
  FILE* file = std::fopen(argv[1], "wbx");  // x: fail when the file exists
  if (file == nullptr) return 0;
  bool written = std::fwrite(image, 1, sizeof image, file) == sizeof image;
  if (std::fclose(file) != 0 || !written) {
    std::remove(argv[1]);
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
