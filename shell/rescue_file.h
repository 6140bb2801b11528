#pragma once
// Where a session's tables go when they cannot be saved: a new file beside the table, or
// failing that in the temporary directory, or in /tmp.
#include <string>
#include <string_view>

#include "platform/system/pinned_file.h"

// What a session's rescue file adds to the table file's name: mnemo.tbl.rescue.
constexpr const char* RescueSuffix = ".rescue";

// Writes bytes to a new file of mode 0600 named after the pinned table with suffix: beside
// it (NAME.rescue, NAME.rescue.1 ...) through the pinned directory when that works, else in
// $TMPDIR, else in /tmp. Never over an existing file. The path written, or empty when none
// could be.
std::string WriteRescueFile(const PinnedFile& table, std::string_view suffix, std::string_view bytes);
// The same in the temporary places only.
std::string WriteTemporaryRescueFile(const std::string& prefix, std::string_view bytes);
