#pragma once
// The mistakes a table can hold, entry by entry: duplicate names and names only case apart,
// hidden and unnamed operand kinds, names with bytes outside blank to '~', a leading blank, a
// copied default name, a default name with operands.
#include <string>
#include <vector>

#include "table/table_store.h"

struct Finding {
  int position;         // of the entry, file order
  std::string message;  // "duplicate name JMP (also 1:07)"
};

// Every finding of the table, in entry order (and for one entry in a fixed order).
std::vector<Finding> FindingsOfTable(const TableImage& image, TableKind tableKind);
