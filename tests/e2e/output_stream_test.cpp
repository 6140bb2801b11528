// The raw-output check itself: it must pass what a renderer sends and flag the rest.
#include <gtest/gtest.h>

#include "support/output_stream.h"

namespace e2e {
namespace {

// Runs UnexpectedOutput over short byte strings, one test per row of the table at the end, and
// compares whether it reports anything with the verdict stored in the row. Nothing is launched and
// no state is shared, so a failing row points straight at the check. A new sequence is covered by
// adding a row.
struct StreamCase {
  const char* name;
  // A view built from a plain literal stops at the first NUL, so a row containing one must give
  // its length, as NulByte does with 3.
  std::string_view bytes;
  bool clean;
};

class OutputCheck : public testing::TestWithParam<StreamCase> {};

TEST_P(OutputCheck, FlagsWhatARendererWouldNotSend) {
  // Equality tests both directions: a harmless stream that gets reported fails, and so does a bad
  // one that passes. The wording of the reports is not compared.
  EXPECT_EQ(UnexpectedOutput(GetParam().bytes).empty(), GetParam().clean);
}

// Several refused rows sit one detail from an accepted one: ESC[?1036s passes but ESC[s must not.
// In RawEightBitCsi the literal is split because \x9b2 would be read as one hex escape. The names
// become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Streams, OutputCheck,
    testing::Values(
        StreamCase{"RendererSequences",
                   "\x1b[?7l\x1b[0m\x1b[H\x1b[2J\x1b[12;5H\x1b[0;30;47mA\x1b[3C\x1b[?25l\x1b[3 q"
                   "\x1b[?1036h\r\n\b\a\xe2\x94\x8c",
                   true},
        StreamCase{"SavedAndRestoredPrivateMode", "\x1b[?1036s\x1b[?1036h\x1b[?1036r", true},
        StreamCase{"SaveCursorWithoutMode", "\x1b[s", false},
        StreamCase{"WindowTitleAndItsStack",
                   "\x1b[22;0t\x1b]0;mnemo - /d\xc3\xa9j\xc3\xa0\a\x1b[23;0t", true},
        StreamCase{"WindowTitleWithControl", "\x1b]0;a\rb\a", false},
        StreamCase{"WindowTitleWithEscape", "\x1b]0;a\x1b[2Jb\a", false},
        StreamCase{"WindowTitleWithC1", "\x1b]0;a\xc2\x9c\a", false},
        StreamCase{"WindowTitleWithoutBel", "\x1b]0;title", false},
        StreamCase{"OtherOperatingSystemCommand", "\x1b]52;c;AAAA\a", false},
        StreamCase{"OtherWindowOperation", "\x1b[21t", false},
        StreamCase{"DeviceControlString", "\x1bPq\x1b\\", false},
        StreamCase{"RawEightBitCsi", "\x9b" "2J", false},
        StreamCase{"EncodedC1Control", "\xc2\x9b", false},
        StreamCase{"Tab", "a\tb", false},
        StreamCase{"NulByte", std::string_view("a\0b", 3), false},
        StreamCase{"TruncatedUtf8", "\xe2\x94", false},
        StreamCase{"UnknownCsiFinal", "\x1b[6n", false},
        StreamCase{"ScrollRegionAndLines", "\x1b[6;23r\x1b[6H\x1b[L\x1b[2M\x1b[r\x1b[K\x1b[J", true},
        StreamCase{"ScrollUpInsteadOfLines", "\x1b[S", false},
        StreamCase{"PrivateModeOnCursorMove", "\x1b[?5H", false}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
