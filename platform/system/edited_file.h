#pragma once
// The file the session edits, made known to the display, which shows it where it can: a
// terminal in its window title.
#include <string>

// By its full path: the file that the chain of symbolic links at path ends at, made
// absolute with the working directory; path itself where the links cannot be followed.
void ShowEditedFile(const std::string& path);
