/*
 * Builds the fixed list of steps that drives one editor run from start-up to exit. Small helpers
 * turn key names into the key lists, and EditorSession hands out a single shared table of steps.
 * The steps are cumulative: each starts on the screen and entry where the one before it left off,
 * so they only make sense run in order from the first.
 */
#include "support/editor_session.h"

#include <string_view>

#include "harness/keys.h"

namespace e2e {

namespace {

// The count must not be negative, since the cast would turn it into a huge size. Zero gives an
// empty list, which SessionStep reads as the start-up.
std::vector<std::string> Repeat(std::string_view key, int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), std::string(key));
}

// Takes the first list by value and appends to that copy, so the order of keys is kept: 60 Rights
// then 40 Lefts are 100 keys with a net move of 20.
std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<std::string> Key(std::string_view key) { return {std::string(key)}; }

}  // namespace

const std::vector<SessionStep>& EditorSession() {
  using enum Sending;
  // Built on the first call and shared afterwards. Fields left out take SessionStep's defaults:
  // one write, any change of the screen. Adding or dropping a move shifts every later position:
  // one Right reaches entry 1, 50 Rights and 50 Lefts return there, 60 and 40 end on 21. Rows hold
  // 4 entries, so 36 Downs from Home reach 144, the third page's start.
  static const std::vector<SessionStep> steps = {
      {"start-up to the first frame", {}, OneWrite, MenuLastLine, true, "menu"},
      {"opening a table", {"1\r"}, OneWrite, GridStatus, true, "grid"},
      {"one highlight move", Key(keys::Right)},
      {"100 highlight moves, one at a time", Then(Repeat(keys::Right, 50), Repeat(keys::Left, 50)), KeyByKey},
      {"100 highlight moves sent at once", Then(Repeat(keys::Right, 60), Repeat(keys::Left, 40))},
      // From entry 21 to 69, the last grid row of the first page.
      {"12 moves down to the last row", Repeat(keys::Down, 12), KeyByKey},
      {"page change: Down off the last row", Key(keys::Down)},
      {"row scroll: Up off the top row", Key(keys::Up)},
      {"page change: End", Key(keys::End)},
      {"page change: Home", Key(keys::Home)},
      {"unchanged screen (PgDn, no command)", Key(keys::PageDown), OneWrite, "", false},
      {"rename: the field opens", Key(keys::Enter), OneWrite, NameStatus, true, "name field"},
      {"typing a name (LDX), one key at a time", {"L", "D", "X"}, KeyByKey},
      {"accepting: the first prompt", Key(keys::Enter), OneWrite, "First parm: ", true, "operand prompt"},
      {"the second prompt (B)", {"b"}, OneWrite, "Second parm: "},
      {"prompts done (W)", {"w"}, OneWrite, GridStatus},
      // On the renamed entry, so that the clear shows whatever the table held.
      {"a clear (C on the renamed entry)", {"c"}},
      {"End, then up to the top row", Then(Key(keys::End), Repeat(keys::Up, 17))},
      {"row scroll: last page, Up off its top row", Key(keys::Up)},
      {"three more row scrolls", Repeat(keys::Up, 3), KeyByKey},
      {"Home, then pages down to the third", Then(Key(keys::Home), Repeat(keys::Down, 36))},
      {"the last page, ten rows on", Repeat(keys::Down, 18)},
      {"18 row scrolls up, then one Down", Then(Repeat(keys::Up, 18), Repeat(keys::Down, 1)), KeyByKey},
      {"leaving the table (Esc)", Key(keys::Escape), OneWrite, MenuLastLine},
      {"leaving the menu (0): save question", {"0\r"}, OneWrite, SaveQuestion, true, "save question"},
      {"answering N: the program ends", {"n"}, OneWrite, "", true, "", true},
  };
  return steps;
}

}  // namespace e2e
