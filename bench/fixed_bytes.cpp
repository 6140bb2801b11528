#include "bench/fixed_bytes.h"

namespace {

// ESC [ m, ESC [ H, ESC [ 2 J; ESC [ ? 25 h; ESC [ n SP q.
constexpr long ResetHomeErase = 3 + 3 + 4;
constexpr long CursorShown = 6;
constexpr long CursorShape = 5;

bool IsParameter(char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediate(char byte) { return byte >= 0x20 && byte <= 0x2F; }

// The length of the control string at output[at] (ESC there) when it sets or gives back
// a mode; 0 when it draws, moves or is something else.
std::size_t ModeLength(std::string_view output, std::size_t at, bool cursor) {
  const std::string_view rest = output.substr(at);
  if (rest.starts_with("\x1B%") && rest.size() >= 3) return 3;  // character set
  if (rest.starts_with("\x1B]")) {                               // OSC, to BEL or ST
    const std::size_t bell = rest.find('\a');
    const std::size_t st = rest.find("\x1B\\");
    if (bell != std::string_view::npos && bell < st) return bell + 1;
    return st == std::string_view::npos ? 0 : st + 2;
  }
  if (!rest.starts_with("\x1B[")) return 0;
  std::size_t end = 2;
  while (end < rest.size() && IsParameter(rest[end])) ++end;
  const std::string_view parameters = rest.substr(2, end - 2);
  const std::size_t intermediates = end;
  while (end < rest.size() && IsIntermediate(rest[end])) ++end;
  if (end >= rest.size()) return 0;
  const char final = rest[end];
  const std::size_t length = end + 1;
  if (rest.substr(intermediates, end - intermediates) == " ") return cursor && final == 'q' ? length : 0;
  if (end != intermediates) return 0;
  if (final == 't') return length;  // window operations: the title stack
  if (final == 'm') return cursor && (parameters.empty() || parameters == "0") ? length : 0;
  if (final == ']') return length;  // the Linux console's bell, set for the tone and given back
  // The Linux console's cursor shape, as DECSCUSR elsewhere.
  if (final == 'c' && parameters.starts_with("?")) return cursor ? length : 0;
  if (parameters.empty() || parameters[0] != '?') return 0;
  if (final != 'h' && final != 'l' && final != 's' && final != 'r') return 0;
  return parameters == "?25" && !cursor ? 0 : length;
}

}  // namespace

long UnknownTerminalBytes(const BoundWays& ways) {
  return ResetHomeErase + (ways.cursorVisibility ? CursorShown : 0) + (ways.cursorShape ? CursorShape : 0);
}

long ModeBytes(std::string_view output, bool cursor) {
  long bytes = 0;
  for (std::size_t at = 0; at < output.size(); ++at) {
    if (output[at] != '\x1B') continue;
    const std::size_t length = ModeLength(output, at, cursor);
    bytes += static_cast<long>(length);
    // The loop's own ++at takes the last byte: a string of 6 at 10 leaves at on 15, and the scan
    // goes on at 16.
    if (length > 0) at += length - 1;
  }
  return bytes;
}

long RestorePosition(std::string_view output, int& column, int& row) {
  // At 0 the search must stop here, since at - 1 would wrap to npos and start again from the end.
  for (std::size_t at = output.rfind("\x1B["); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : output.rfind("\x1B[", at - 1)) {
    std::size_t end = at + 2;
    int values[2] = {0, 0};
    int index = 0;
    while (end < output.size() && ((output[end] >= '0' && output[end] <= '9') || output[end] == ';')) {
      if (output[end] == ';') index = 1;
      else values[index] = values[index] * 10 + (output[end] - '0');
      ++end;
    }
    if (end >= output.size() || output[end] != 'H') continue;
    // A parameter left out or 0 means 1: ESC [ 25 H gives row 25, column 1 and length 5.
    row = values[0] == 0 ? 1 : values[0];
    column = values[1] == 0 ? 1 : values[1];
    return static_cast<long>(end + 1 - at);
  }
  return 0;
}
