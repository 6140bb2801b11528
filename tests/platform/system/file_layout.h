#pragma once
// A directory as the file layer's tests lay it out and read it back: every entry, what it
// is, and for the table whether it is still the node that was pinned.
#include <sys/types.h>

#include <string>

// The old and the new contents of a save, and a longer old file.
std::string OldBytes();
std::string NewBytes();
std::string LongerOldBytes();

// "t.tbl=new(same node) u.tbl=new .t.tbl.*=old": each entry in order, a regular file by
// its contents (old, new, longer, mixed: the new bytes' first half on the old, or its size),
// else link, fifo or dir; a temporary file's random letters shown as "*". The entry called
// table tells whether it is still the node given.
std::string DescribeDirectory(const std::string& directory, const std::string& table, ino_t pinnedNode);
