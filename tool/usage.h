#pragma once
// The texts of --help: the usage of every command, and one command's help; and the lists
// the shell completion reads.
#include <string>

#include "tool/commands.h"

std::string UsageText();
// The synopsis, what the command does, its options and its exit status.
std::string CommandHelpText(const Command& command);
// The command names, one a line.
std::string CommandNamesText();
// The command's options, one a line: "--force", "-o=" for one that takes a value,
// "--format=json|csv|c" for one whose values are a fixed set.
std::string OptionNamesText(const Command& command);
