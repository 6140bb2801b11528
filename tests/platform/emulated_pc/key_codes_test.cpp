/*
 * Checks the mapping from a character byte to its scan code on a US keyboard, and the key code
 * that joins the two. A table fixes chosen characters; loops then cover the printable range and
 * the letters together with their control characters.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "platform/emulated_pc/key_codes.h"

namespace {

struct ScanCase {
  uint8_t character;
  uint8_t scan;
};

// Characters on one key share its scan code, as '1' and '!' both give 0x02. A control character
// takes its letter's key, so 0x01 gives 0x1E like 'a', and bytes without a key give 0.
const ScanCase ScanCases[] = {
    {'1', 0x02}, {'!', 0x02}, {'0', 0x0B}, {')', 0x0B},  {'-', 0x0C},  {'_', 0x0C},
    {'=', 0x0D}, {'+', 0x0D}, {'q', 0x10}, {'p', 0x19},  {'[', 0x1A},  {'}', 0x1B},
    {'a', 0x1E}, {'l', 0x26}, {';', 0x27}, {'"', 0x28},  {'`', 0x29},  {'~', 0x29},
    {'\\', 0x2B}, {'|', 0x2B}, {'z', 0x2C}, {'m', 0x32}, {',', 0x33},  {'>', 0x34},
    {'/', 0x35}, {'?', 0x35}, {' ', 0x39}, {'$', 0x05},  {0x1B, 0x01}, {0x08, 0x0E},
    {0x09, 0x0F}, {0x0D, 0x1C}, {0x0A, 0x1C}, {0x01, 0x1E}, {0x13, 0x1F}, {0x04, 0x20},
    {0x06, 0x21}, {0x1A, 0x2C}, {0x03, 0x2E}, {0x7F, 0x0E}, {0x00, 0x00}, {0x80, 0x00},
    {0xE0, 0x00}, {0xFF, 0x00},
};

TEST(ScanCodeOfCharacter, FollowsTheUsLayout) {
  for (const ScanCase& test : ScanCases) {
    EXPECT_EQ(ScanCodeOfCharacter(test.character), test.scan) << int(test.character);
  }
}

TEST(ScanCodeOfCharacter, EveryPrintableHasAKeyAndLettersShareIt) {
  for (int character = 0x20; character < 0x7F; ++character) {
    EXPECT_NE(ScanCodeOfCharacter(character), 0) << character;
  }
  // Four letters are exceptions because their control characters have keys of their own: 'h' gives
  // 8, which is Backspace at 0x0E.
  for (int letter = 'a'; letter <= 'z'; ++letter) {
    EXPECT_EQ(ScanCodeOfCharacter(letter), ScanCodeOfCharacter(std::toupper(letter)));
    // Ctrl with the letter gives the control character on the same key.
    EXPECT_EQ(ScanCodeOfCharacter(letter - 'a' + 1) == ScanCodeOfCharacter(letter),
              letter != 'h' && letter != 'i' && letter != 'j' && letter != 'm')
        << char(letter);
  }
}

TEST(KeyOfCharacter, CombinesScanAndCharacter) {
  EXPECT_EQ(KeyOfCharacter('\r'), KeyEnter);
  EXPECT_EQ(KeyOfCharacter(0x1B), KeyEsc);
  EXPECT_EQ(KeyOfCharacter(0x08), KeyBackspace);
  EXPECT_EQ(KeyOfCharacter('\t'), KeyTab);
  // This byte has no scan code, so the high half of the key code stays 0.
  EXPECT_EQ(KeyOfCharacter(0xCF), 0x00CF);
}

}  // namespace
