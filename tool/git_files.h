#pragma once
// Files in the repository's git directory, which may belong to anyone: each reached through
// a handle on the directory holding it (no link followed at its name, none of another user's
// on the way), read up to a bound, written by the atomic save.
#include <cstddef>
#include <string>
#include <string_view>

// The bytes of the regular file NAME ("MERGE_HEAD", "rebase-merge/onto") in the git
// directory, up to limit; empty when there is none or it cannot be read.
std::string ReadGitFile(const std::string& gitDirectory, std::string_view name, std::size_t limit);
// The first line of such a file, without its line end.
std::string ReadGitLine(const std::string& gitDirectory, std::string_view name);
