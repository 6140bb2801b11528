#pragma once
// Text that goes into a command line a shell reads: git's driver settings, the hook, the
// commands the tool suggests.
#include <string>

// The word as it is when the shell would take it so, else in single quotes.
std::string ShellWord(const std::string& word);
// The word for a command shown to be pasted: as ShellWord has it, unless it holds a byte a
// terminal must not be sent (a control, or no valid UTF-8); then $'...' with such bytes as
// \xHH, which pastes into bash, zsh or ksh as the very word.
std::string PastedWord(const std::string& word);
