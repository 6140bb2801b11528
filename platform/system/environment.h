#pragma once
// The process's environment, read.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every variable whose name starts with prefix, as name and value, in the environment's order.
std::vector<std::pair<std::string, std::string>> VariablesStartingWith(std::string_view prefix);
