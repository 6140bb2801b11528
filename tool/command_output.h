#pragma once
// Where a command's text goes: standard output, or the file of its -o option, replaced by
// the tool's atomic save.
#include <string_view>

#include "tool/commands.h"

// False after the message when the text could not be written.
bool DeliverOutput(const CommandLine& line, std::string_view text);
