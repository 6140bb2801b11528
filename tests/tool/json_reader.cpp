/*
 * Parses JSON by recursive descent into a tree of JsonValue. ReadJson first walks the whole text
 * as UTF-8, then lets Reader::Value consume one value and checks that just white space follows.
 * The Reader's methods share the cursor at and the error text; each parsing step returns false on
 * failure, and callers pass that straight up. After a failure the returned value may be partly
 * filled, so error has to be looked at first.
 */
#include "json_reader.h"

#include <cstdlib>

#include "harness/utf8.h"

namespace {

struct Reader {
  std::string_view text;
  std::size_t at = 0;
  std::string error;

  // Keeps the first message, so callers further up may call it again without hiding the original
  // cause. It returns false to allow "return Fail(...)".
  bool Fail(const std::string& what) {
    if (error.empty()) error = what + " at byte " + std::to_string(at);
    return false;
  }
  void SkipSpace() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  }
  // Consumes the character on a match alone, but the white space before it in either case.
  bool Take(char expected) {
    SkipSpace();
    if (at < text.size() && text[at] == expected) {
      ++at;
      return true;
    }
    return false;
  }
  // What follows the word is not looked at: in "nullx" the x is left for the caller, which expects
  // a comma, a closing bracket or the end.
  bool Word(std::string_view word) {
    if (text.substr(at, word.size()) != word) return Fail("unknown word");
    at += word.size();
    return true;
  }
  bool Hex4(unsigned& code) {
    if (at + 4 > text.size()) return Fail("short \\u escape");
    code = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const char c = text[at++];
      const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (value < 0) return Fail("bad \\u escape");
      code = code * 16 + static_cast<unsigned>(value);
    }
    return true;
  }
  bool String(std::string& out) {
    if (!Take('"')) return Fail("a string expected");
    while (true) {
      if (at >= text.size()) return Fail("unterminated string");
      // Unsigned, because a UTF-8 byte such as 0xC3 in a signed char would be negative and fail
      // the control character test below.
      const auto c = static_cast<unsigned char>(text[at++]);
      if (c == '"') return true;
      if (c < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at >= text.size()) return Fail("unterminated escape");
      const char escape = text[at++];
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      // The two strings are parallel: n is at index 5 of simple, and meant[5] is the line feed.
      if (simple.find(escape) != std::string_view::npos) {
        out += meant[simple.find(escape)];
      } else if (escape == 'u') {
        unsigned code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
          unsigned low = 0;
          if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail("lone high surrogate");
          // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        e2e::AppendUtf8(out, static_cast<char32_t>(code));
      } else {
        return Fail("unknown escape");
      }
    }
  }
  // Checks the grammar by hand, since strtod alone would also take "inf", hexadecimal or a leading
  // plus. In "01" it stops after the 0, and the 1 is then refused by the caller.
  bool Number(double& out) {
    const std::size_t start = at;
    auto digits = [&] {
      const std::size_t from = at;
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
      return at > from;
    };
    if (at < text.size() && text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0')
      ++at;
    else if (!digits())
      return Fail("bad number");
    if (at < text.size() && text[at] == '.' && (++at, !digits())) return Fail("bad fraction");
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
      ++at;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
      if (!digits()) return Fail("bad exponent");
    }
    out = std::strtod(std::string(text.substr(start, at - start)).c_str(), nullptr);
    return true;
  }
  bool Value(JsonValue& value, int depth) {
    // The outermost value has depth 0, so 64 is still read and 65 refused; this bounds the
    // recursion.
    if (depth > 64) return Fail("too deep");
    SkipSpace();
    if (at >= text.size()) return Fail("a value expected");
    const char c = text[at];
    if (c == '{') {
      value.kind = JsonValue::Kind::Object;
      ++at;
      if (Take('}')) return true;
      do {
        std::string name;
        JsonValue member;
        if (!String(name)) return false;
        if (!Take(':')) return Fail("':' expected");
        if (!Value(member, depth + 1)) return false;
        // Duplicate names are all kept. After a comma the loop demands another name, so {"a":1,}
        // fails.
        value.members.emplace_back(std::move(name), std::move(member));
      } while (Take(','));
      return Take('}') || Fail("'}' expected");
    }
    if (c == '[') {
      value.kind = JsonValue::Kind::Array;
      ++at;
      if (Take(']')) return true;
      do {
        JsonValue item;
        if (!Value(item, depth + 1)) return false;
        value.items.push_back(std::move(item));
      } while (Take(','));
      return Take(']') || Fail("']' expected");
    }
    if (c == '"') {
      value.kind = JsonValue::Kind::String;
      return String(value.text);
    }
    if (c == 't' || c == 'f') {
      value.kind = JsonValue::Kind::Boolean;
      value.boolean = c == 't';
      return Word(c == 't' ? "true" : "false");
    }
    // The kind is already Null in a fresh JsonValue.
    if (c == 'n') return Word("null");
    value.kind = JsonValue::Kind::Number;
    return Number(value.number);
  }
};

// The length of the valid UTF-8 character at the start of bytes, or 0.
std::size_t Utf8Length(std::string_view bytes) {
  // Needs at least one byte. Leads 0xC0 and 0xC1 could begin just overlong forms and give 0.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || bytes.size() < length) return 0;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
  // gives 2, then 0x82, then 0x20AC.
  unsigned code = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t at = 1; at < length; ++at) {
    const auto next = static_cast<unsigned char>(bytes[at]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest code that needs it: E0 80 80 decodes to 0, below 0x800, and is
  // refused as overlong.
  const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

const JsonValue* JsonValue::Member(std::string_view name) const {
  // With duplicate names the first one wins.
  for (const auto& member : members)
    if (member.first == name) return &member.second;
  return nullptr;
}

JsonValue ReadJson(std::string_view text, std::string& error) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8Length(text.substr(at));
    if (length == 0) {
      error = "invalid UTF-8 at byte " + std::to_string(at);
      return {};
    }
    at += length;
  }
  Reader reader{text, 0, {}};
  JsonValue value;
  if (reader.Value(value, 0)) {
    reader.SkipSpace();
    if (reader.at != text.size()) reader.Fail("text after the value");
  }
  // Assigned on success too, which clears any message the caller's string held before.
  error = reader.error;
  return value;
}
