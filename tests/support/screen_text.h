#pragma once
// The test screen's text read back: a piece of a row, a row without its trailing blanks.
#include <string>

#include "tests/support/test_backend.h"

// count characters of the row from column (both counted from 1).
inline std::string ScreenText(int column, int row, int count) {
  return ScreenRowText(row).substr(column - 1, count);
}

inline std::string TrimmedRow(int row) {
  std::string text = ScreenRowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
