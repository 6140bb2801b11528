#pragma once
// A strict JSON reader (RFC 8259) for tests: the whole text must be one valid value in
// valid UTF-8, or the reader says where it is not.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;  // of a string, as UTF-8
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in the order given

  // The member of that name, or nullptr.
  const JsonValue* Member(std::string_view name) const;
};

// The value of the text; an empty error when it is valid JSON, else what is wrong where.
JsonValue ReadJson(std::string_view text, std::string& error);
