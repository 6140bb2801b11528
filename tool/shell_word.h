#pragma once
// Text that goes into a command line a shell reads: git's driver settings, the hook, the
// commands the tool suggests.
#include <string>

// The word as it is when the shell would take it so, else in single quotes.
std::string ShellWord(const std::string& word);
