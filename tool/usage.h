#pragma once
// The usage of every command, as --help prints it and a usage error repeats it.
#include <string>

std::string UsageText();
