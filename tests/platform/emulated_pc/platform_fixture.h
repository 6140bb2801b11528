#pragma once
// A fresh test backend for every test, and typed keys as lists.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated_pc/key_codes.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

class PlatformTest : public testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};

// The keys of text as typed on a US keyboard.
inline std::vector<KeyCode> Typed(std::string_view text) {
  std::vector<KeyCode> keys;
  for (char character : text) keys.push_back(KeyOfCharacter(static_cast<uint8_t>(character)));
  return keys;
}

inline std::vector<KeyCode> operator+(std::vector<KeyCode> keys, const std::vector<KeyCode>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

inline void ScriptKeyList(const std::vector<KeyCode>& keys) {
  for (KeyCode key : keys) ScriptKey(key);
}

// A screen row without its trailing blanks.
inline std::string TrimmedRow(int row) {
  std::string text = ScreenRowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
