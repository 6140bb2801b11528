/*
 * Compares table images position by position, with no notion of an entry having moved. The merge
 * decides each position from whether either side still equals base.
 */
#include "table/entry_changes.h"

std::vector<int> ChangedEntries(const TableImage& before, const TableImage& after) {
  std::vector<int> changed;
  for (int position = 0; position < StoreEntryCount; ++position)
    if (before.entries[position] != after.entries[position]) changed.push_back(position);
  return changed;
}

std::vector<int> MergeEntries(const TableImage& base, const TableImage& ours, const TableImage& theirs,
                              TableImage& result) {
  std::vector<int> conflicts;
  for (int position = 0; position < StoreEntryCount; ++position) {
    const MnemonicEntry& mine = ours.entries[position];
    const MnemonicEntry& other = theirs.entries[position];
    const bool theyChanged = other != base.entries[position];
    // With base A, ours A and theirs B the result is B; with ours C it stays C and the position is
    // a conflict. The result is written before the conflict test, so it must not be the same
    // object as base or theirs.
    result.entries[position] = theyChanged && mine == base.entries[position] ? other : mine;
    if (theyChanged && mine != base.entries[position] && mine != other) conflicts.push_back(position);
  }
  return conflicts;
}
