#pragma once
// Keys as lists: text as typed on a US keyboard, lists one after the other, a list scripted.
#include <string_view>
#include <vector>

#include "platform/emulated_pc/key_codes.h"
#include "tests/support/test_backend.h"

using KeyList = std::vector<KeyCode>;

// The keys of text as typed on a US keyboard.
inline KeyList Typed(std::string_view text) {
  KeyList keys;
  for (char character : text) keys.push_back(KeyOfCharacter(static_cast<uint8_t>(character)));
  return keys;
}

// Key and scan lists one after the other.
template <typename T>
std::vector<T> operator+(std::vector<T> first, const std::vector<T>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

inline void ScriptKeyList(const KeyList& keys) {
  for (KeyCode key : keys) ScriptKey(key);
}
