#pragma once
// What ours and theirs are, in git's own words where git tells: the branch names git hands
// a merge driver in its environment, and the state of a merge, rebase, cherry-pick or revert
// in progress. "ours = main (HEAD), theirs = feature"; in a rebase "ours = the upstream you
// are rebasing onto (1a2b3c4), theirs = your commit 4d5e6f7 "subject"".
#include <string>

// The line, without its line end, for the repository of that git directory.
std::string SidesText(const std::string& gitDirectory);
