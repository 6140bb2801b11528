#pragma once
// What the views of a table (check, export, map) ask of an entry: where it stands, its name
// without padding, whether it is free, and its name as Unicode through the MIK glyphs.
#include <string>
#include <string_view>

#include "table/table_store.h"

// The first position (file order) of a table.
int FirstPositionOf(TableKind tableKind);
// The opcode number of the entry at a position (table 4: 0x80-0xFF).
int OpcodeOfPosition(int position);
// The name without the blanks that pad it on the right.
std::string_view TrimmedName(const MnemonicEntry& entry);
// A free opcode: the entry is exactly what the clear command leaves there.
bool IsFreeEntry(const TableImage& image, int position);
// The bytes as UTF-8, each as its glyph in the MIK code page (0x00 a blank, controls as
// the PC's graphic glyphs): never a control character.
std::string MikText(std::string_view bytes);
// The name's bytes are all blank to '~', so its Unicode text is the bytes themselves.
bool IsPlainName(std::string_view bytes);
