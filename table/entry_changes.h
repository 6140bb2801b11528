#pragma once
// What changed between tables, entry by entry: for a diff and for a three-way merge.
#include <vector>

#include "table/table_store.h"

// The positions (file order) of the entries that differ in name or operands.
std::vector<int> ChangedEntries(const TableImage& before, const TableImage& after);

// Per entry: the side that changed it from base, or the change both made alike. Where both
// changed an entry differently the result keeps ours and the position is a conflict.
// Returns the conflicts in file order.
std::vector<int> MergeEntries(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                              TableImage& result);
