#include "support/output_stream.h"

#include <cstdio>

namespace e2e {

namespace {

std::string Describe(std::string_view stream, std::size_t at, std::size_t length,
                     const char* what) {
  std::string text = std::to_string(at) + ": " + what + ":";
  for (std::size_t i = at; i < at + length && i < stream.size(); ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(stream[i]));
    text += hex;
  }
  return text;
}

// CSI finals a renderer of a text screen uses: cursor motion and position, erasing,
// inserting and deleting lines, repeating a glyph, colours, the scroll region, private modes (autowrap, cursor
// visibility, meta key) and their saving, cursor shape, and the Linux console's cursor
// size and bell settings.
bool KnownCsi(std::string_view parameters, std::string_view intermediates, char final) {
  if (intermediates == " ") return final == 'q';
  if (!intermediates.empty()) return false;
  if (std::string_view("ABCDGHJKLMXbdfmr").find(final) != std::string_view::npos &&
      (parameters.empty() || parameters[0] != '?'))
    return true;
  // Private modes: set, reset, and save and restore the user's setting around the run.
  if (final == 'h' || final == 'l' || final == 's' || final == 'r')
    return !parameters.empty() && parameters[0] == '?';
  // The Linux console's cursor size, and the device attributes query (CSI c).
  if (final == 'c') return parameters.empty() || parameters[0] == '?';
  if (final == ']') return true;  // Linux console: bell pitch and length
  if (final == 't') return parameters == "22;0" || parameters == "23;0";  // title stack
  return false;
}

// Length of the UTF-8 sequence starting with this byte; 0 for a byte that cannot start one.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

constexpr std::string_view TitleStart = "\x1b]0;";

// The window title from its OSC at stream[at] up to the BEL; returns where it ends. Its
// text must be plain UTF-8 without a single control.
std::size_t CheckTitle(std::string_view stream, std::size_t at,
                       std::vector<std::string>& problems) {
  const std::size_t textStart = at + TitleStart.size();
  const std::size_t bell = stream.find('\a', textStart);
  if (bell == std::string_view::npos) {
    problems.push_back(Describe(stream, at, TitleStart.size(), "title without its BEL"));
    return stream.size();
  }
  const std::string_view text = stream.substr(textStart, bell - textStart);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte < 0x20 || byte == 0x7F)
      problems.push_back(Describe(stream, textStart + k, 1, "control in the title"));
  }
  for (const std::string& problem : UnexpectedOutput(text))
    problems.push_back("in the title at " + problem);
  return bell + 1;
}

}  // namespace

std::vector<std::string> UnexpectedOutput(std::string_view stream) {
  std::vector<std::string> problems;
  std::size_t i = 0;
  while (i < stream.size()) {
    unsigned char byte = static_cast<unsigned char>(stream[i]);
    if (byte == 0x1B) {
      if (i + 1 >= stream.size()) {
        problems.push_back(Describe(stream, i, 1, "ESC at the end"));
        break;
      }
      if (stream.substr(i).starts_with(TitleStart)) {
        i = CheckTitle(stream, i, problems);
        continue;
      }
      char next = stream[i + 1];
      if (next == '[') {
        std::size_t j = i + 2;
        while (j < stream.size() && stream[j] >= 0x30 && stream[j] <= 0x3F) ++j;
        std::size_t parametersEnd = j;
        while (j < stream.size() && stream[j] >= 0x20 && stream[j] <= 0x2F) ++j;
        if (j >= stream.size() || stream[j] < 0x40 || stream[j] > 0x7E) {
          problems.push_back(Describe(stream, i, j - i + 1, "malformed CSI"));
          i = j;
          continue;
        }
        std::string_view parameters = stream.substr(i + 2, parametersEnd - i - 2);
        std::string_view intermediates = stream.substr(parametersEnd, j - parametersEnd);
        if (!KnownCsi(parameters, intermediates, stream[j]))
          problems.push_back(Describe(stream, i, j - i + 1, "unknown CSI"));
        i = j + 1;
        continue;
      }
      // Save and restore the cursor, keypad modes, reverse index, the VT100's device query.
      if (next == '7' || next == '8' || next == '=' || next == '>' || next == 'M' || next == 'Z') {
        i += 2;
        continue;
      }
      problems.push_back(Describe(stream, i, 2, "escape sequence"));
      i += 2;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      if (byte != '\r' && byte != '\n' && byte != '\b' && byte != '\a')
        problems.push_back(Describe(stream, i, 1, "control byte"));
      ++i;
      continue;
    }
    if (byte < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = Utf8Length(byte);
    bool valid = length > 0 && i + length <= stream.size();
    for (std::size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(stream[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      problems.push_back(Describe(stream, i, 1, "not UTF-8"));
      ++i;
      continue;
    }
    // U+0080 to U+009F are C1 controls to a UTF-8 terminal.
    if (byte == 0xC2 && static_cast<unsigned char>(stream[i + 1]) < 0xA0)
      problems.push_back(Describe(stream, i, 2, "C1 control"));
    i += length;
  }
  return problems;
}

}  // namespace e2e
