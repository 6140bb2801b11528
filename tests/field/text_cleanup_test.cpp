// CleanUpText, TrackQuotes and JustifyText over tables of texts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "field/text_cleanup.h"

namespace {

// text and expected are std::string so that a row can hold a NUL, as RemoveBreaks does. name
// becomes part of the test's name, where GoogleTest accepts letters, digits and underscores only.
struct CleanUpCase {
  const char* name;
  std::string text;
  uint16_t flags;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
// instead of the struct's bytes.
void PrintTo(const CleanUpCase& test, std::ostream* out) { *out << test.name; }

// A literal is split after \x01 because a following b would be read as one more hex digit. In
// QuoteStateStartsAfreshInEachStep, RemoveBlanks ends inside the unclosed quote; if UpperCase went
// on in that state, it would take the leading quote for the closing one and give 'AB.
const CleanUpCase CleanUpCases[] = {
    {"NoFlags", " a\tB 'c' \r\n", 0, " a\tB 'c' \r\n"},
    {"LoopAndJustifyBitsAreNotLookedAt", " a\tB 'c' \r\n",
     BeepAtEnd | AcceptAtEnd | JustifyLeft | JustifyRight | ZeroFill | 0xE000, " a\tB 'c' \r\n"},
    {"ProtectQuotedAloneChangesNothing", " a 'b  c' ", ProtectQuoted, " a 'b  c' "},
    {"RemoveBlanksAndTabs", " a b\tc ", RemoveBlanks, "abc"},
    {"RemoveBlanksInsideQuotesToo", "a 'b c' d", RemoveBlanks, "a'bc'd"},
    {"RemoveBlanksProtected", "a 'b c' d", RemoveBlanks | ProtectQuoted, "a'b c'd"},
    {"RemoveBlanksUnclosedQuoteRunsToEnd", "a 'b c", RemoveBlanks | ProtectQuoted, "a'b c"},
    {"OtherQuoteInsideStretchIsOrdinary", "x 'a\"b  c'  y", RemoveBlanks | CompressBlanks | ProtectQuoted,
     "x'a\"b  c'y"},
    {"DoubleQuotesProtectToo", "a \"b 'c\" d 'e f", RemoveBlanks | ProtectQuoted, "a\"b 'c\"d'e f"},
    {"TrimBoth", "\t ab c  ", TrimLeading | TrimTrailing, "ab c"},
    {"TrimBothOfOnlyBlanks", "  ", TrimLeading | TrimTrailing, ""},
    {"TrimLeadingOnly", " \tab \t", TrimLeading, "ab \t"},
    {"TrimTrailingOnly", "\tab \t", TrimTrailing, "\tab"},
    {"TrimLeadingOfOnlyBlanks", " \t ", TrimLeading, ""},
    {"TrimIgnoresQuotes", " ' a ' ", TrimLeading | TrimTrailing | ProtectQuoted, "' a '"},
    {"CompressRun", "a  \t b", CompressBlanks, "a b"},
    {"CompressLoneTab", "a\tb", CompressBlanks, "a b"},
    {"CompressLeadingRun", "  a", CompressBlanks, " a"},
    {"CompressAfterTrim", "  a", TrimLeading | CompressBlanks, "a"},
    {"CompressTrailingRun", "a \t ", CompressBlanks, "a "},
    {"CompressProtected", "a 'x  y'  b", CompressBlanks | ProtectQuoted, "a 'x  y' b"},
    {"UpperCase", "abc 'xyz'", UpperCase, "ABC 'XYZ'"},
    {"UpperCaseProtected", "abc 'xyz'", UpperCase | ProtectQuoted, "ABC 'xyz'"},
    {"UpperCaseOnlyAsciiLetters", "az{`@\xE1\xA0\x7F", UpperCase, "AZ{`@\xE1\xA0\x7F"},
    {"LowerCaseOnlyAsciiLetters", "AZ[@`\xC1\x80", LowerCase, "az[@`\xC1\x80"},
    {"LowerCaseProtected", "AB \"CD\" EF", LowerCase | ProtectQuoted, "ab \"CD\" ef"},
    {"BothCasesEndLower", "Ab", UpperCase | LowerCase, "ab"},
    {"RemoveBreaks", std::string("a\x01" "b\rc", 5) + '\0', RemoveBreaks, "a\x01" "bc"},
    {"RemoveBreaksKeepsOtherControls", std::string("\x09\x0A\x0B\x0C\x0D\x0E\x1F\x7F\x08", 9), RemoveBreaks,
     "\x09\x0E\x1F\x7F\x08"},
    {"RemoveBreaksProtected", "'a\rb'\r", RemoveBreaks | ProtectQuoted, "'a\rb'"},
    // Each quote-aware step starts outside quotes, whatever the step before it ended in.
    {"QuoteStateStartsAfreshInEachStep", "'ab", RemoveBlanks | UpperCase | ProtectQuoted, "'ab"},
    {"StepsRunInOrderRemoveBeforeCompress", "a  b", RemoveBlanks | CompressBlanks, "ab"},
    {"AllTidyingTogether", "  ab\t 'c d'   e\r ", 0x00FF, "ab'c d'e"},
};

class CleanUpTextCases : public ::testing::TestWithParam<CleanUpCase> {};

TEST_P(CleanUpTextCases, GivesTheCleanedText) {
  const CleanUpCase& test = GetParam();
  const Text result = CleanUpText(Text(test.text), test.flags);
  EXPECT_EQ(result.String(), test.expected);
  // The steps shorten or keep the length: a run of blanks shrinks to one, a lone tab is exchanged
  // for one blank, and the case steps swap letters in place.
  EXPECT_LE(std::size_t{result.length}, test.text.size());
}

// The generator puts the row's name in place of an index, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Table, CleanUpTextCases, ::testing::ValuesIn(CleanUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 255 is the longest result JustifyText gives too, even for width 300. The first call must keep
// every character, the second must fold all 255 blanks into one.
TEST(CleanUpText, FullLengthTextKeepsEveryCharacter) {
  const std::string text(255, 'q');
  EXPECT_EQ(CleanUpText(Text(text), UpperCase).String(), std::string(255, 'Q'));
  EXPECT_EQ(CleanUpText(Text(std::string(255, ' ')), CompressBlanks).String(), " ");
}

// A state is a blank outside quotes, or else the quote character that opened the stretch, which is
// also the one that closes it.
struct QuoteCase {
  char character;
  QuoteState stateBefore;
  bool isProtected;
  QuoteState stateAfter;
};

// The opening quote counts as protected and the closing one does not. For blank removal this makes
// no difference, since a quote is not a blank: in a 'b c' d the blanks outside go, the one between
// b and c is protected, and both quotes stay, giving a'b c'd.
const QuoteCase QuoteCases[] = {
    {'\'', ' ', true, '\''},  {'"', ' ', true, '"'},    // a stretch opens
    {'\'', '\'', false, ' '}, {'"', '"', false, ' '},   // and closes, unprotected
    {'"', '\'', true, '\''},  {'\'', '"', true, '"'},   // the other kind is ordinary
    {'x', '\'', true, '\''},  {' ', '"', true, '"'},    // inside
    {'x', ' ', false, ' '},   {'\t', ' ', false, ' '},  // outside
};

TEST(TrackQuotes, OpensClosesAndProtects) {
  for (const QuoteCase& test : QuoteCases) {
    // A copy, because TrackQuotes updates the state through its reference and the table is const.
    QuoteState state = test.stateBefore;
    EXPECT_EQ(TrackQuotes(test.character, state), test.isProtected)
        << "'" << test.character << "' in state '" << test.stateBefore << "'";
    EXPECT_EQ(state, test.stateAfter) << "'" << test.character << "' in state '" << test.stateBefore << "'";
  }
}

// width and mode are 16 bits wide, so rows can go past the usual values: width 300 is limited to
// 255, and modes 7 and 0xFFFF act as AlignLeft.
struct JustifyCase {
  const char* name;
  std::string text;
  char pad;
  uint16_t width;
  uint16_t mode;
  std::string expected;
};

void PrintTo(const JustifyCase& test, std::ostream* out) { *out << test.name; }

// Centring halves the difference and rounds down on the left: ab in width 7 has 5 pads, 2 before
// and 3 after. Cutting follows the same split: ten letters in width 7 lose 3, one on the left (a)
// and two on the right (i and j).
const JustifyCase JustifyCases[] = {
    {"RightWithZeros", "42", '0', 5, AlignRight, "00042"},
    {"RightKeepsTheLastCharacters", "abcdefgh", ' ', 5, AlignRight, "defgh"},
    {"RightExactFit", "abc", ' ', 3, AlignRight, "abc"},
    {"CentreOddPadGoesRight", "ab", ' ', 7, AlignCentre, "  ab   "},
    {"CentreOddPadGoesRightAgain", "abc", ' ', 6, AlignCentre, " abc  "},
    {"CentreEvenPad", "ab", '.', 6, AlignCentre, "..ab.."},
    {"CentreCutsTheExtraOnTheRight", "abcdefghij", ' ', 7, AlignCentre, "bcdefgh"},
    {"CentreCutsEvenly", "abcdefgh", ' ', 4, AlignCentre, "cdef"},
    {"LeftPadsAfter", "ab", ' ', 5, AlignLeft, "ab   "},
    {"LeftKeepsTheFirstCharacters", "abcdefgh", ' ', 5, AlignLeft, "abcde"},
    {"OtherModeActsAsLeft", "ab", '*', 5, 7, "ab***"},
    {"OtherModeCutsAsLeft", "abcdefgh", ' ', 3, 0xFFFF, "abc"},
    {"WidthZeroIsEmpty", "abc", ' ', 0, AlignRight, ""},
    {"EmptyTextIsAllPad", "", '-', 4, AlignCentre, "----"},
    {"Width300GivesAll255", "", 'x', 300, AlignLeft, std::string(255, 'x')},
    {"Width300RightAligned", "ab", ' ', 300, AlignRight, std::string(253, ' ') + "ab"},
    {"Width255", std::string(255, 'z'), ' ', 255, AlignCentre, std::string(255, 'z')},
};

class JustifyTextCases : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(JustifyTextCases, GivesTheJustifiedText) {
  const JustifyCase& test = GetParam();
  EXPECT_EQ(JustifyText(Text(test.text), test.pad, test.width, test.mode).String(), test.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, JustifyTextCases, ::testing::ValuesIn(JustifyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
