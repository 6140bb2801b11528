#pragma once
// Building edit buffers for the action tests and showing them in failure messages.
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "field/edit_buffer.h"
#include "field/key_bindings.h"

// Positions beyond the width hold this, so that a write past the field shows.
constexpr char BeyondWidth = '#';

inline EditBuffer MakeBuffer(int width, std::string_view content, int end, int cursor,
                             bool insert, uint8_t attribute = 0x07) {
  EditBuffer buffer{};
  std::memset(buffer.text, BeyondWidth, sizeof buffer.text);
  std::memset(buffer.text, ' ', width);
  std::memcpy(buffer.text, content.data(), content.size());
  buffer.width = static_cast<uint8_t>(width);
  buffer.cursor = static_cast<uint8_t>(cursor);
  buffer.end = static_cast<uint8_t>(end);
  buffer.attribute = attribute;
  buffer.insertMode = insert ? 1 : 0;
  return buffer;
}

// The field's positions 1 to width.
inline std::string FieldContent(const EditBuffer& buffer) {
  return std::string(buffer.text, buffer.width);
}

inline KeyBinding Act(EditAction action, uint8_t parameter = 0) {
  return KeyBinding{action, parameter, 0};
}

inline KeyBinding Type(char character) {
  return KeyBinding{EditAction::TypeChar, 0, static_cast<KeyCode>(0x1E00 | static_cast<uint8_t>(character))};
}

inline std::ostream& operator<<(std::ostream& out, const EditBuffer& buffer) {
  return out << "{width " << int(buffer.width) << " text '" << FieldContent(buffer) << "' cursor "
             << int(buffer.cursor) << " end " << int(buffer.end) << " attribute "
             << int(buffer.attribute) << " insert " << int(buffer.insertMode) << "}";
}
