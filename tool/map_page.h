#pragma once
// The map: one self-contained HTML page of the four tables as opcode matrices (rows by the
// high nibble, columns by the low one), cells coloured by operand signature, free opcodes
// drawn as free; with an older table, the changed cells outlined and their old entries shown.
#include <string>

#include "table/table_store.h"

struct MapSources {
  std::string tableName;  // as messages name it
  const TableImage* old;  // nullptr without --diff
  std::string oldName;
};

std::string MapPage(const TableImage& image, const MapSources& sources);
