// What is read of a terminal's terminfo entry: our own entries compiled with tic, the
// system's entries of the terminals the bench measures, and names without an entry.
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/terminfo_entries.h"

namespace {

// The controls compared one by one, by name, so that a failure says which.
struct Control {
  const char* name;
  bool RendererOptions::*has;
};
constexpr Control Controls[] = {
    {"hpa", &RendererOptions::columnAddress},  {"vpa", &RendererOptions::rowAddress},
    {"cuf", &RendererOptions::forward},        {"cub", &RendererOptions::back},
    {"cuu", &RendererOptions::up},             {"cud", &RendererOptions::down},
    {"el", &RendererOptions::eraseLine},       {"ed", &RendererOptions::eraseDisplay},
    {"ech", &RendererOptions::eraseCharacters}, {"il1", &RendererOptions::insertLine},
    {"dl1", &RendererOptions::deleteLine},     {"il", &RendererOptions::insertLines},
    {"dl", &RendererOptions::deleteLines},     {"csr", &RendererOptions::scrollRegion},
    {"ri", &RendererOptions::reverseIndex},    {"rep", &RendererOptions::repeat},
    {"rev", &RendererOptions::reverse},        {"blink", &RendererOptions::blink},
    {"civis/cnorm", &RendererOptions::cursorVisibility}, {"Ss", &RendererOptions::cursorShape},
    {"linux cnorm", &RendererOptions::linuxConsole},
};

struct EntryCase {
  const char* term;
  bool ours;            // compiled here, found through TERMINFO
  const char* lacking;  // names of Controls the entry lacks, space-separated with a space after each
  int colours;
  TitleForm title;
  bool asks = false;  // the device attributes query in its ANSI form, and its answer's form
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.term; }

class TerminfoEntry : public testing::TestWithParam<EntryCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(e2e::CompiledTerminfo().empty()) << "tic could not compile the entries";
    setenv("TERMINFO", e2e::CompiledTerminfo().c_str(), 1);
  }
  void TearDown() override { unsetenv("TERMINFO"); }
};

TEST_P(TerminfoEntry, HasWhatTheEntryOffersAndNothingElse) {
  const EntryCase& c = GetParam();
  if (!c.ours) unsetenv("TERMINFO");
  const TerminalCapabilities capabilities = ReadTerminalCapabilities(c.term, -1);
  ASSERT_TRUE(capabilities.described) << c.term;
  const std::string lacking = c.lacking;
  for (const Control& control : Controls) {
    const bool lacks = lacking.find(std::string(control.name) + " ") != std::string::npos;
    EXPECT_EQ(capabilities.controls.*control.has, !lacks) << c.term << ": " << control.name;
  }
  EXPECT_EQ(capabilities.controls.colours, c.colours) << c.term;
  EXPECT_EQ(capabilities.title, c.title) << c.term;
  EXPECT_EQ(capabilities.attributesQuery, c.asks ? "\x1B[c" : "") << c.term;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TerminfoEntry,
    testing::Values(
        EntryCase{"mnemo-plain", true, "hpa vpa ech il1 dl1 il dl csr ri rep Ss linux cnorm ", 8, TitleForm::StatusLine},
        EntryCase{"mnemo-repeat", true, "linux cnorm ", 16, TitleForm::Xterm},
        EntryCase{"mnemo-untitled", true, "rep linux cnorm ", 16, TitleForm::None},
        EntryCase{"xterm-256color", false, "linux cnorm ", 16, TitleForm::Xterm, true},
        EntryCase{"tmux-256color", false, "ech rep linux cnorm ", 16, TitleForm::StatusLine, true},
        EntryCase{"screen", false, "ech rep Ss linux cnorm ", 8, TitleForm::None, true},
        // The console's cursor shape is its own form, not DECSCUSR: it counts as a shape.
        EntryCase{"linux", false, "rep ", 8, TitleForm::None, true},
        // Padding is no part of the form; without colours the highlight is reverse video.
        // Its query is the VT52 form, ESC Z: not taken.
        EntryCase{"vt100", false, "hpa vpa ech il1 dl1 il dl civis/cnorm Ss linux cnorm rep ", 0, TitleForm::None}),
    [](const testing::TestParamInfo<EntryCase>& info) {
      std::string name;
      for (const char* at = info.param.term; *at != '\0'; ++at) name += std::isalnum(*at) ? *at : '_';
      return name;
    });

TEST_F(TerminfoEntry, StatusLineTitleTakesTheEntrysStrings) {
  const TerminalCapabilities capabilities = ReadTerminalCapabilities("mnemo-plain", -1);
  EXPECT_EQ(capabilities.titleStart, e2e::PlainTitleStart);
  EXPECT_EQ(capabilities.titleEnd, e2e::PlainTitleEnd);
}

// The entry's key strings, each for its key, those that do not start with ESC left out.
TEST_F(TerminfoEntry, KeysComeFromTheEntry) {
  const TerminalCapabilities capabilities = ReadTerminalCapabilities("mnemo-plain", -1);
  struct Expected {
    std::string_view bytes;
    TerminalKeyName key;
  };
  const Expected expected[] = {{"\x1BOA", TerminalKeyName::Up},      {"\x1BOD", TerminalKeyName::Left},
                               {"\x1B[1~", TerminalKeyName::Home},   {"\x1B[6~", TerminalKeyName::PageDown},
                               {"\x1B[3~", TerminalKeyName::Delete}, {"\x1BOP", TerminalKeyName::F1}};
  for (const Expected& key : expected) {
    bool found = false;
    for (std::size_t index = 0; index < capabilities.keys.count; ++index) {
      const TerminalKeySequence& sequence = capabilities.keys.keys[index];
      if (std::string_view(sequence.bytes, sequence.length) != key.bytes) continue;
      found = true;
      EXPECT_EQ(sequence.key, key.key) << key.bytes.substr(1);
    }
    EXPECT_TRUE(found) << key.bytes.substr(1);
  }
  EXPECT_EQ(capabilities.keys.count, 11u);  // kcuu1 .. kf1; kbs and the like are no ESC strings
}

// No entry: the conservative set, no title, no keys; and never a message or an end.
TEST_F(TerminfoEntry, NoEntryGivesTheConservativeSet) {
  for (const char* term : {"mnemo-no-such-terminal", "", "../../etc/passwd"}) {
    const TerminalCapabilities capabilities = ReadTerminalCapabilities(term, -1);
    EXPECT_FALSE(capabilities.described) << term;
    for (const Control& control : Controls)
      EXPECT_EQ(capabilities.controls.*control.has, ConservativeControls.*control.has) << term << ": " << control.name;
    EXPECT_FALSE(capabilities.controls.repeat);
    EXPECT_FALSE(capabilities.controls.insertLines);
    EXPECT_TRUE(capabilities.controls.eraseLine);
    EXPECT_EQ(capabilities.title, TitleForm::None) << term;
    EXPECT_EQ(capabilities.keys.count, 0u) << term;
  }
}

}  // namespace
