// The window title's text: the path made safe for the control string, and bounded.
#include "platform/terminal/window_title.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/safe_text.h"

namespace {

constexpr std::string_view Prefix = "mnemo - ";
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

TEST(WindowTitle, NamesAShortPathWhole) {
  EXPECT_EQ(WindowTitleText("/home/user/mnemo.tbl"), "mnemo - /home/user/mnemo.tbl");
}

// Bytes that would end or break the control string (BEL, ESC, CAN, C1's ST, bytes of no
// character) are replaced by their glyphs, never dropped.
TEST(WindowTitle, ReplacesControlsAndInvalidBytes) {
  EXPECT_EQ(WindowTitleText("/t\a\x1B\\\x18\xC2\x9C\xFF\xE2\x94/m"),
            "mnemo - /t•←\\↑┬Ь\xC2\xA0ΓФ/m");
}

struct LongPath {
  const char* name;
  std::string path;
  bool cutAtSlash;  // a '/' lies within the end kept
};

void PrintTo(const LongPath& value, std::ostream* out) { *out << value.name; }

std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int index = 0; index < times; ++index) text += piece;
  return text;
}

class LongWindowTitle : public testing::TestWithParam<LongPath> {};

// The end of the path is kept, within the bound, from a '/' where there is one and never
// from inside a character; the bound counts the bytes sent, glyphs included.
TEST_P(LongWindowTitle, KeepsTheEndWithinTheBound) {
  const std::string title = WindowTitleText(GetParam().path);
  const std::string shown = TerminalSafeText(GetParam().path);
  ASSERT_TRUE(title.starts_with(std::string(Prefix) + std::string(Ellipsis))) << title;
  const std::string kept = title.substr(Prefix.size() + Ellipsis.size());
  EXPECT_LE(kept.size(), WindowTitlePathBytes);
  EXPECT_GE(kept.size(), WindowTitlePathBytes - 16);
  EXPECT_TRUE(shown.ends_with(kept)) << kept;
  EXPECT_NE(static_cast<uint8_t>(kept[0]) & 0xC0, 0x80) << "starts inside a character";
  EXPECT_EQ(kept[0] == '/', GetParam().cutAtSlash) << kept;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LongWindowTitle,
    testing::Values(LongPath{"Directories", Repeated("/directory-number", 30) + "/mnemo.tbl", true},
                    LongPath{"OneLongCyrillicName", "/" + Repeated("Ж", 300) + "x", false},
                    LongPath{"OneLongNameOfControls", "/" + Repeated("\x01", 300), false}),
    [](const testing::TestParamInfo<LongPath>& info) { return std::string(info.param.name); });

TEST(WindowTitle, APathJustWithinTheBoundIsWhole) {
  const std::string path = "/" + std::string(WindowTitlePathBytes - 1, 'd');
  EXPECT_EQ(WindowTitleText(path), std::string(Prefix) + path);
  EXPECT_TRUE(WindowTitleText(path + "d").starts_with(std::string(Prefix) + std::string(Ellipsis)));
}

}  // namespace
