#pragma once
// A pattern for names, in which '*' matches any run of bytes (none included) and every other
// byte itself, or with caseless its ASCII letters in either case.
#include <string_view>

bool MatchesPattern(std::string_view name, std::string_view pattern, bool caseless);
