#pragma once
// The table written for other programs' builds: JSON, CSV and a C header. Each text depends
// on the table (and the C header also on the name it was made from, which it escapes) and on
// nothing else, so the same table always gives the same bytes.
#include <string>
#include <string_view>

#include "table/table_store.h"

// The tables' names as keys and identifiers, in table order.
constexpr std::string_view ExportTableNames[TableKindCount] = {"ycode", "long_ycode", "std_proc", "fp"};

// "none" for 0, the grid's label for a named operand kind, empty for the unnamed ones (9, 11-14).
std::string_view OperandKindLabel(OperandKind operandKind);

std::string JsonExport(const TableImage& image, std::string_view source);
std::string CsvExport(const TableImage& image, std::string_view source);
std::string CHeaderExport(const TableImage& image, std::string_view source);
