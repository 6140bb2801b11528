#pragma once
// The usage of every command, as --help prints it.
#include <string>

std::string UsageText();
