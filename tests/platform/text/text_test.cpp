#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "platform/text/text.h"

namespace {

struct HexCase {
  uint32_t value;
  int size;
  const char* expected;
};

const HexCase HexCases[] = {
    {0x00, 1, "00"},
    {0x0A, 1, "0A"},
    {0x1FF, 1, "FF"},
    {0xABCD, 2, "ABCD"},
    {0x12345, 2, "2345"},
    {0x7, 2, "0007"},
    {0xDEADBEEF, 4, "DEADBEEF"},
    {0x1, 4, "00000001"},
    {0xFFFFFFFF, 4, "FFFFFFFF"},
    {0x12, 0, ""},
    {0x12, 3, ""},
    {0x12, 8, ""},
    {0x12, -1, ""},
};

TEST(HexText, GivesTwiceTheSizeInUpperCaseDigits) {
  for (const HexCase& test : HexCases) {
    EXPECT_EQ(HexText(test.value, test.size).String(), test.expected)
        << "value " << test.value << " size " << test.size;
  }
}

TEST(ShortText, KeepsOnlyWhatFits) {
  ShortText<3> small = std::string_view("abcdef");
  EXPECT_EQ(small.String(), "abc");
  Text large = small;
  EXPECT_EQ(large.String(), "abc");
}

// Only a text of decimal digits has a value: what git, a listing or an option writes of a
// number is taken whole or not at all.
TEST(DecimalValue, TakesOnlyDigitsAndNothingElse) {
  const std::pair<std::string_view, long long> cases[] = {
      {"0", 0},    {"4608", 4608}, {"007", 7},   {"9223372036854775807", 9223372036854775807LL},
      {"", -1},    {"-5", -1},     {"+5", -1},   {" 5", -1},
      {"5 ", -1},  {"5\n", -1},    {"0x10", -1}, {"9223372036854775808", -1},
      {"99999999999999999999", -1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(DecimalValue(text), value) << '"' << text << '"';
}

}  // namespace
