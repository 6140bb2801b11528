#pragma once
// Entries named on the command line, "1:05" or "1 05" (one argument), the opcode in either
// case.
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The positions of the entries, in the order given, each once; false after the usage error
// naming the command and the first argument that is no entry.
bool ReadEntryArguments(std::string_view command, std::span<const std::string> arguments,
                        std::vector<int>& positions);
