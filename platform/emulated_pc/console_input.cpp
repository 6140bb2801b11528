// The console's line input and the number reader that works on it.
#include <cstdint>
#include <string>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/console_state.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/text/text.h"

namespace {

// AddCharacter drops what exceeds this, without echo, so with its line end Console.line holds at
// most 128 characters.
constexpr std::size_t LineCapacity = 126;
constexpr std::size_t NumberRunLimit = 32;

enum class LineKey : uint8_t { Other, DeleteCharacter, DeleteLine, RecallCharacter, RecallRest, End };

struct LineKeyEntry {
  uint8_t character;
  LineKey meaning;
};

// Matched on the character byte alone, so keys that differ only in their scan code, such as 0x1C0D
// and 0xE00D, share one entry.
constexpr LineKeyEntry LineKeys[] = {
    {KeyCharacter(KeyBackspace), LineKey::DeleteCharacter},  // Backspace, Ctrl-H
    {ControlCharacter('S'), LineKey::DeleteCharacter},
    {KeyCharacter(KeyEsc), LineKey::DeleteLine},
    {ControlCharacter('A'), LineKey::DeleteLine},
    {ControlCharacter('D'), LineKey::RecallCharacter},
    {ControlCharacter('F'), LineKey::RecallRest},
    {KeyCharacter(KeyEnter), LineKey::End},  // Enter, keypad Enter
};

LineKey MeaningOf(uint8_t character) {
  for (const LineKeyEntry& entry : LineKeys) {
    if (entry.character == character) return entry.meaning;
  }
  return LineKey::Other;
}

void AddCharacter(std::string& typed, char character) {
  if (typed.size() >= LineCapacity) return;
  typed += character;
  WriteText(std::string_view(&character, 1));
}

void DeleteCharacter(std::string& typed) {
  if (typed.empty()) return;
  typed.pop_back();
  // Character 8 only moves the cursor, so a blank has to cover the glyph before the second step
  // back.
  WriteText("\b \b");
}

// Takes the character at the same position of the previous line: after "12345", with "98" typed,
// it adds "3". False means nothing is left there, which ends the loop for RecallRest; a previous
// line is never longer than LineCapacity, so each true result did add a character.
bool RecallCharacter(std::string& typed) {
  if (Console.previousLine.size() <= typed.size()) return false;
  AddCharacter(typed, Console.previousLine[typed.size()]);
  return true;
}

// Reads one line from the keyboard with echo and makes it the line being read.
void ReadLine() {
  std::string typed;
  for (;;) {
    EndOnPendingBreak();
    const KeyCode key = TakeKey();
    // TakeKey gives 0 when a Ctrl-Break ends its wait, so the break is checked again before the
    // key is used.
    EndOnPendingBreak();
    if (IsExtendedKey(key)) continue;
    const uint8_t character = KeyCharacter(key);
    switch (MeaningOf(character)) {
      case LineKey::Other:
        if (character >= ' ') AddCharacter(typed, static_cast<char>(character));
        break;
      case LineKey::DeleteCharacter:
        DeleteCharacter(typed);
        break;
      case LineKey::DeleteLine:
        while (!typed.empty()) DeleteCharacter(typed);
        break;
      case LineKey::RecallCharacter:
        RecallCharacter(typed);
        break;
      case LineKey::RecallRest:
        while (RecallCharacter(typed)) {
        }
        break;
      case LineKey::End:
        WriteLineEnd();
        // Kept without the line end, so that a recall never types CR or LF; an empty line leaves
        // nothing to recall.
        Console.previousLine = typed;
        Console.line = typed + "\r\n";
        Console.readPosition = 0;
        return;
    }
  }
}

// The cast keeps bytes from 0x80 up from comparing as negative where char is signed; CR and LF
// count as separators.
bool Separator(char character) { return static_cast<uint8_t>(character) <= ' '; }

// The next character of the input, reading a new line when this one is used up.
char PeekInput() {
  // A line just read holds at least CR and LF, so the index below is valid even after a bare
  // Enter.
  if (Console.readPosition >= Console.line.size()) ReadLine();
  return Console.line[Console.readPosition];
}

int DigitValue(char character, int base) {
  const int value = HexDigitValue(character);
  return value < base ? value : -1;
}

// A signed 32-bit integer as the run spells it: sign, then decimal up to 2147483647 or
// $ and hexadecimal fitting 32 bits.
bool ParseNumber(std::string_view run, uint32_t& value) {
  const bool negative = !run.empty() && run.front() == '-';
  if (!run.empty() && (run.front() == '-' || run.front() == '+')) run.remove_prefix(1);
  const bool hexadecimal = !run.empty() && run.front() == '$';
  if (hexadecimal) run.remove_prefix(1);
  const int base = hexadecimal ? 16 : 10;
  const uint64_t limit = hexadecimal ? UINT32_MAX : INT32_MAX;
  if (run.empty()) return false;
  uint64_t magnitude = 0;
  for (char character : run) {
    const int digit = DigitValue(character, base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // Checked after each digit, so the 64-bit magnitude cannot overflow. The limit applies before
    // the sign, so "-2147483648" is refused like "2147483648".
    if (magnitude > limit) return false;
  }
  value = static_cast<uint32_t>(magnitude);
  // Unsigned wrap gives the two's complement: "-1" becomes 0xFFFFFFFF.
  if (negative) value = 0u - value;
  return true;
}

}  // namespace

int16_t ReadNumber() {
  if (IoStatusPending()) return 0;
  while (Separator(PeekInput())) ++Console.readPosition;
  // Only the first characters of a long run count; the rest stays in the line.
  const std::size_t start = Console.readPosition;
  while (Console.readPosition < Console.line.size() && !Separator(Console.line[Console.readPosition]) &&
         Console.readPosition - start < NumberRunLimit) {
    ++Console.readPosition;
  }
  uint32_t value = 0;
  if (!ParseNumber(std::string_view(Console.line).substr(start, Console.readPosition - start), value)) {
    // The refused run is already behind the read position, so a later read goes on after it.
    FailIo(IoStatusNotANumber);
    return 0;
  }
  // Keeps the low 16 bits: 65535 gives -1, 40000 gives -25536 and 65536 gives 0.
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// After ReadNumber the line end is still unread, so this drops just the rest of that line. When
// the line is used up, PeekInput first waits for a new one, which is then dropped whole.
void DiscardInputLine() {
  if (IoStatusPending()) return;
  while (PeekInput() != '\n') ++Console.readPosition;
  ++Console.readPosition;
}
