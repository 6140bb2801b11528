// Unknown bytes made safe: UTF-8 for the terminal, bytes for the text screen.
#include "platform/text/safe_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct SafeCase {
  const char* what;
  std::string bytes;
  std::string terminal;  // TerminalSafeText
  std::string screen;    // ScreenBytesOfUtf8
};

void PrintTo(const SafeCase& c, std::ostream* out) { *out << c.what; }

const SafeCase SafeCases[] = {
    {"ascii path", "/home/user/mnemo.tbl", "/home/user/mnemo.tbl", "/home/user/mnemo.tbl"},
    {"empty", "", "", ""},
    {"accented letter MIK lacks", "/t/été", "/t/été", "/t/?t?"},
    {"cyrillic", "Жаба", "Жаба", "\x86\xA0\xA1\xA0"},
    {"box drawing and no-break space", "─┼\xC2\xA0", "─┼\xC2\xA0", "\xC4\xC5\xFF"},
    {"four-byte character", "a😀b", "a😀b", "a?b"},
    {"line controls", "a\rb\nc\bd\ae", "a♪b◙c◘d•e", "a?b?c?d?e"},
    {"escape sequence", "x\x1B]0;t\a\x1B[2J", "x←]0;t•←[2J", "x?]0;t??[2J"},
    {"nul", std::string("a\0b", 3), "a b", "a?b"},
    {"delete", "a\x7F", "a⌂", "a?"},
    {"c1 next line", "a\xC2\x85z", "a┬Еz", "a?z"},
    {"c1 control sequence introducer", "\xC2\x9B" "2J", "┬Ы2J", "?2J"},
    {"stray continuation", "\x80x", "Аx", "?x"},
    {"two-byte overlong", "\xC0\xAF", "└п", "??"},
    {"three-byte overlong", "\xE0\x80\xAF", "αАп", "???"},
    {"truncated then ascii", "\xE2\x94x", "ΓФx", "??x"},
    {"truncated at the end", "ok\xD0", "ok░", "ok?"},
    {"lead then another lead", "\xD0\xD0\x96", "░Ж", "?\x86"},
    {"surrogate", "\xED\xA0\x80", "φаА", "???"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "⌠РАА", "????"},
    {"latin-1 byte", "caf\xE9", "cafΘ", "caf?"},
    {"byte FF", "\xFF", "\xC2\xA0", "?"},
};

class SafeTextTest : public testing::TestWithParam<SafeCase> {};

TEST_P(SafeTextTest, KeepsValidCharactersAndReplacesTheRest) {
  const SafeCase& c = GetParam();
  EXPECT_EQ(TerminalSafeText(c.bytes), c.terminal);
  EXPECT_EQ(ScreenBytesOfUtf8(c.bytes), c.screen);
}

// No name function is given, so gtest numbers the cases; the text from PrintTo tells which one
// failed.
INSTANTIATE_TEST_SUITE_P(Inputs, SafeTextTest, testing::ValuesIn(SafeCases));

// Whatever the bytes, the terminal text holds no control and is valid UTF-8 throughout,
// and the screen bytes hold nothing below a blank.
TEST(SafeText, NoByteValueGetsThroughAsAControl) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      // The braces build a string of exactly two bytes, so a zero byte is tested like the others.
      const std::string bytes = {static_cast<char>(first), static_cast<char>(second)};
      const std::string terminal = TerminalSafeText(bytes);
      // A control or a stray byte would be replaced again on a second pass, so text that comes
      // back unchanged holds neither.
      ASSERT_EQ(TerminalSafeText(terminal), terminal) << first << " " << second;
      for (char byte : ScreenBytesOfUtf8(bytes))
        ASSERT_GE(static_cast<unsigned char>(byte), 0x20) << first << " " << second;
    }
  }
}

}  // namespace

TEST(PlainText, ControlBytesBecomeGlyphsButLineEndsStay) {
  std::string out;
  // The length is explicit: ten bytes, the last of them C4, which is taken as a code page byte and
  // becomes ─, not as the start of a UTF-8 character.
  AppendPlainText(std::string("ok\r\n\x1B[2J\x07\xC4", 10), out);
  EXPECT_EQ(out, "ok\r\n\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x94\x80");
}
