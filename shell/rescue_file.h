#pragma once
// Where a session's tables go when they cannot be saved: a new file beside the table, or
// failing that in the temporary directory.
#include <string>
#include <string_view>

// What a session's rescue file adds to the table file's name: mnemo.tbl.rescue.
constexpr const char* RescueSuffix = ".rescue";

// Writes bytes to a new file named after the table file (its link target's name where
// the table is a symbolic link) with suffix: beside it when that works, else in $TMPDIR
// or /tmp. Never over an existing file. The path written, or empty when none could be.
std::string WriteRescueFile(const std::string& tablePath, std::string_view suffix, std::string_view bytes);
