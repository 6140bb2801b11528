#pragma once
// The terminal window's title for the file edited: "mnemo - " and the file's path, as text
// that can stand inside the control string that sets it.
#include <cstddef>
#include <string>
#include <string_view>

// The path as TerminalSafeText gives it, so that no byte can end or break the string: no
// control (C0, DEL, C1) and no invalid UTF-8, each such byte replaced by its glyph. A path
// longer than WindowTitlePathBytes keeps its end, the file's name and the directories
// nearest to it, from a '/' where one lies within, after an ellipsis.
std::string WindowTitleText(std::string_view path);

// A window shows far less; the bound keeps a path of any length from becoming kilobytes of
// control string.
constexpr std::size_t WindowTitlePathBytes = 240;
