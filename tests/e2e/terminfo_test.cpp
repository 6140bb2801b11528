// What the terminal's terminfo entry says decides what the program sends: the title in
// the entry's form or none, and keys in the entry's own strings. Entries of our own are
// compiled with tic into a directory that TERMINFO names; a TERM without an entry gets no
// title and no control beyond the plain ANSI set (the screen itself is proven for every
// entry in screen_operations_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "harness/keys.h"
#include "support/grid_picture.h"
#include "support/mnemo_session.h"
#include "support/table_image.h"
#include "support/terminal_sequences.h"
#include "support/terminfo_entries.h"

namespace e2e {
namespace {

LaunchOptions WithTerm(std::string_view term, bool ours) {
  LaunchOptions options;
  options.term = std::string(term);
  if (ours) options.environment.push_back("TERMINFO=" + CompiledTerminfo());
  return options;
}

// A terminal type as a test's name.
std::string TestName(std::string name) {
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

struct TitleCase {
  const char* term;
  bool ours;
  const char* start;  // what opens the title; empty: no title at all
  const char* end;
  bool stack;  // xterm's title stack pushed and popped around it
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.term; }

class EntryTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(EntryTitle, TakesTheEntrysFormOrNone) {
  const TitleCase& c = GetParam();
  ASSERT_FALSE(c.ours && CompiledTerminfo().empty()) << "tic could not compile the entries";
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start(true, WithTerm(c.term, c.ours))) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  const std::string& raw = terminal.RawOutput();
  const std::string start = c.start;
  if (start.empty()) {
    EXPECT_EQ(raw.find("\x1b]"), std::string::npos);
    EXPECT_EQ(terminal.Title(), "");
  } else {
    const std::size_t at = raw.find(start + WindowTitle(""));
    ASSERT_NE(at, std::string::npos) << "no title in the entry's form";
    EXPECT_NE(raw.find(c.end, at), std::string::npos);
    EXPECT_EQ(terminal.Title().rfind(WindowTitle(""), 0), 0u) << terminal.Title();
  }
  EXPECT_EQ(Occurrences(raw, PushTitle), c.stack ? 1 : 0);
  EXPECT_EQ(Occurrences(raw, PopTitle), c.stack ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryTitle,
                         testing::Values(TitleCase{"mnemo-repeat", true, "\x1b]0;", "\a", true},
                                         TitleCase{"mnemo-plain", true, "\x1b]2;", "\a", false},
                                         TitleCase{"mnemo-untitled", true, "", "", false},
                                         TitleCase{"tmux-256color", false, "\x1b]0;", "\a", false},
                                         TitleCase{"mnemo-no-such-terminal", false, "", "", false}),
                         [](const testing::TestParamInfo<TitleCase>& info) { return TestName(info.param.term); });

struct KeyCase {
  const char* term;
  bool ours;
  bool ends;  // the key goes to the last page, as End does
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.term; }

class EntryKeys : public testing::TestWithParam<KeyCase> {};

// mnemo-plain's End is a string no other terminal sends: it is End there only.
TEST_P(EntryKeys, TheEntrysStringIsItsKey) {
  const KeyCase& c = GetParam();
  ASSERT_FALSE(c.ours && CompiledTerminfo().empty()) << "tic could not compile the entries";
  const std::string table = FixtureTable();
  MnemoSession session(table);
  ASSERT_TRUE(session.Start(true, WithTerm(c.term, c.ours)));
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1)) << terminal.ScreenText();
  ASSERT_EQ(terminal.RowText(6), GridRow(table, 1, 0, 6));
  session.Key(PlainEndKey);
  const int top = c.ends ? 184 : 0;
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(6) == GridRow(table, 1, top, 6); }, 2000))
      << terminal.ScreenText();
  // Its own End still works.
  session.Key(keys::Home);
  session.Key(keys::End);
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.RowText(6) == GridRow(table, 1, 184, 6); }, 2000))
      << terminal.ScreenText();
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryKeys,
                         testing::Values(KeyCase{"mnemo-plain", true, true}, KeyCase{"mnemo-repeat", true, false},
                                         KeyCase{"xterm-256color", false, false}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return TestName(info.param.term); });

}  // namespace
}  // namespace e2e
