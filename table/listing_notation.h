#pragma once
// How the listing writes an entry: its address, its name and its operand kinds. The dump,
// the load's messages and the tool's diff and merge lines all use it.
#include <string>
#include <string_view>

#include "table/table_store.h"

// Columns of the name field: the operand kinds of an unquoted name start after them.
constexpr int ListingNameColumns = 8;
// The widest entry text of an unquoted name ("NAME7XX rel+,rel-").
constexpr int ListingEntryColumns = ListingNameColumns + 9;

// The table number and the opcode as the grid numbers it: "1 05", "4 80".
std::string EntryAddress(int position);
// The name as the listing writes it: bare, or quoted where it must be ("LD A", "").
std::string NameNotation(std::string_view name);
// Always quoted, with the escapes of a quoted name: for showing any bytes safely.
std::string QuotedText(std::string_view bytes);
// The operand kinds of an operand byte ("rel+,rel-", "none,word", "9"); empty for 0.
std::string OperandKindsNotation(uint8_t operands);
// Name, and the operand kinds from the ninth column on when there are any: "JMP     rel+,rel-".
std::string EntryText(const MnemonicEntry& entry);
// EntryText padded with blanks to ListingEntryColumns, so that a column of them lines up.
std::string EntryColumn(const MnemonicEntry& entry);
