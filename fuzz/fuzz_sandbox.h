#pragma once
// A scratch directory for one fuzz target's files, made on first use and removed at exit.
#include <string>

const std::string& FuzzSandboxDirectory(const char* prefix);
