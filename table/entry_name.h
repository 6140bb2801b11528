#pragma once
// An entry as reports and messages name it, and as commands take it: the table number, a
// colon and the opcode in hex, "1:05", "4:8F". Listing lines keep their own "1 05".
#include <optional>
#include <string>
#include <string_view>

#include "table/table_store.h"

// "1:05".
std::string EntryName(int position);
// The position of "1:05" or "1 05", the opcode's hex digits in either case; nothing for any
// other text.
std::optional<int> EntryOfName(std::string_view text);
// The position of the entry with this opcode (two hex digits, either case) in the table.
std::optional<int> PositionOfOpcode(TableKind tableKind, std::string_view digits);
