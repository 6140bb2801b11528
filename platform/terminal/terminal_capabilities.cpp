#include "platform/terminal/terminal_capabilities.h"

// term.h names every capability as a macro; nothing below uses those names.
#include <curses.h>
#include <term.h>

#include <iterator>
#include <string_view>

namespace {

// The entry's string with its parameters filled in and its padding ($<n>) left out; empty
// when the entry has no such string.
std::string Expanded(const char* name, int first = 0, int second = 0) {
  char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return {};
  const char* filled = tiparm(text, first, second);
  if (filled == nullptr) return {};
  std::string result;
  for (std::string_view rest = filled; !rest.empty();) {
    if (rest.starts_with("$<")) {
      const std::size_t end = rest.find('>');
      if (end != std::string_view::npos) {
        rest.remove_prefix(end + 1);
        continue;
      }
    }
    result += rest.front();
    rest.remove_prefix(1);
  }
  return result;
}

enum class Match : uint8_t { Exact, Contains };

// A capability, the parameters it is tried with, and the form the program sends for them.
struct FormCheck {
  const char* name;
  int first;
  int second;
  std::string_view form;
  Match match;
  bool RendererOptions::*has;
};

// Parameters that no default hides: a count of 1 would be the same as none.
constexpr FormCheck FormChecks[] = {
    {"hpa", 11, 0, "\x1B[12G", Match::Exact, &RendererOptions::columnAddress},
    {"vpa", 11, 0, "\x1B[12d", Match::Exact, &RendererOptions::rowAddress},
    {"cuf", 12, 0, "\x1B[12C", Match::Exact, &RendererOptions::forward},
    {"cub", 12, 0, "\x1B[12D", Match::Exact, &RendererOptions::back},
    {"cuu", 12, 0, "\x1B[12A", Match::Exact, &RendererOptions::up},
    {"cud", 12, 0, "\x1B[12B", Match::Exact, &RendererOptions::down},
    {"el", 0, 0, "\x1B[K", Match::Exact, &RendererOptions::eraseLine},
    {"ed", 0, 0, "\x1B[J", Match::Exact, &RendererOptions::eraseDisplay},
    {"ech", 12, 0, "\x1B[12X", Match::Exact, &RendererOptions::eraseCharacters},
    {"il1", 0, 0, "\x1B[L", Match::Exact, &RendererOptions::insertLine},
    {"dl1", 0, 0, "\x1B[M", Match::Exact, &RendererOptions::deleteLine},
    {"il", 12, 0, "\x1B[12L", Match::Exact, &RendererOptions::insertLines},
    {"dl", 12, 0, "\x1B[12M", Match::Exact, &RendererOptions::deleteLines},
    {"csr", 2, 11, "\x1B[3;12r", Match::Exact, &RendererOptions::scrollRegion},
    {"ri", 0, 0, "\x1BM", Match::Exact, &RendererOptions::reverseIndex},
    {"rep", 'x', 12, "x\x1B[11b", Match::Exact, &RendererOptions::repeat},
    {"rev", 0, 0, "\x1B[7m", Match::Exact, &RendererOptions::reverse},
    {"blink", 0, 0, "\x1B[5m", Match::Exact, &RendererOptions::blink},
    {"Ss", 3, 0, "\x1B[3 q", Match::Exact, &RendererOptions::cursorShape},
    {"cnorm", 0, 0, "\x1B[?0c", Match::Contains, &RendererOptions::linuxConsole},
};

// The colours as SGR codes: the eight, then the bright foregrounds; SGR 0 and the default
// colours are what every change of pen may start from.
struct ColourCheck {
  int colours;
  const char* name;
  int colour;
  std::string_view form;
};
constexpr ColourCheck ColourChecks[] = {
    {8, "setaf", 1, "\x1B[31m"}, {8, "setab", 6, "\x1B[46m"}, {16, "setaf", 9, "\x1B[91m"}};

bool Has(const FormCheck& check) {
  const std::string text = Expanded(check.name, check.first, check.second);
  return check.match == Match::Exact ? text == check.form : text.find(check.form) != std::string::npos;
}

int Colours() {
  const bool resets = Expanded("sgr0").find("\x1B[m") != std::string::npos && Expanded("op") == "\x1B[39;49m";
  if (!resets || tigetnum("colors") < 8) return 0;
  int colours = 0;
  for (const ColourCheck& check : ColourChecks) {
    if (tigetnum("colors") < check.colours || Expanded(check.name, check.colour) != check.form) break;
    colours = check.colours;
  }
  return colours;
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

void ReadTitle(TerminalCapabilities& capabilities) {
  // xterm's own: OSC 0 and the title stack. Else a status line that the entry opens and
  // closes, where it has one that a title may take (not one that only shows it).
  if (Flag("XT")) {
    capabilities.title = TitleForm::Xterm;
    return;
  }
  const std::string start = Expanded("tsl", 0);
  const std::string end = Expanded("fsl");
  if (!Flag("hs") || start.empty() || end.empty()) return;
  capabilities.title = TitleForm::StatusLine;
  capabilities.titleStart = start;
  capabilities.titleEnd = end;
}

struct KeyName {
  const char* name;
  TerminalKeyName key;
};
constexpr KeyName KeyNames[] = {
    {"kcuu1", TerminalKeyName::Up},     {"kcud1", TerminalKeyName::Down},     {"kcuf1", TerminalKeyName::Right},
    {"kcub1", TerminalKeyName::Left},   {"khome", TerminalKeyName::Home},     {"kend", TerminalKeyName::End},
    {"kpp", TerminalKeyName::PageUp},   {"knp", TerminalKeyName::PageDown},   {"kich1", TerminalKeyName::Insert},
    {"kdch1", TerminalKeyName::Delete}, {"kf1", TerminalKeyName::F1},         {"kf2", TerminalKeyName::F2},
    {"kf3", TerminalKeyName::F3},       {"kf4", TerminalKeyName::F4},         {"kf5", TerminalKeyName::F5},
    {"kf6", TerminalKeyName::F6},       {"kf7", TerminalKeyName::F7},         {"kf8", TerminalKeyName::F8},
    {"kf9", TerminalKeyName::F9},       {"kf10", TerminalKeyName::F10},       {"kf11", TerminalKeyName::F11},
    {"kf12", TerminalKeyName::F12},     {"kb2", TerminalKeyName::Center},     {"kcbt", TerminalKeyName::BackTab},
};
static_assert(std::size(KeyNames) <= TerminalKeysCapacity);

void ReadKeys(TerminalKeySequences& keys) {
  for (const KeyName& name : KeyNames) {
    const char* text = tigetstr(name.name);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) continue;
    AddTerminalKey(keys, text, name.key);
  }
}

}  // namespace

TerminalCapabilities ReadTerminalCapabilities(const char* term, int descriptor) {
  TerminalCapabilities capabilities;
  if (term == nullptr || *term == '\0') return capabilities;
  int error = 0;
  if (setupterm(term, descriptor, &error) != OK) return capabilities;
  capabilities.described = true;
  RendererOptions& controls = capabilities.controls;
  for (const FormCheck& check : FormChecks) controls.*check.has = Has(check);
  // The cursor is shown again by one string and hidden by the other: both are needed.
  controls.cursorVisibility = Expanded("civis").find("\x1B[?25l") != std::string::npos &&
                                  Expanded("cnorm").find("\x1B[?25h") != std::string::npos;
  controls.colours = Colours();
  controls.cursorShape = controls.cursorShape || controls.linuxConsole;
  ReadTitle(capabilities);
  // Only the ANSI form of the query: terminals that take an entry's name answer it more
  // surely than the VT52 form (ESC Z) that some entries give.
  const std::string answer = Expanded("u8");
  if (answer.starts_with("\x1B[?") && answer.ends_with("c") && Expanded("u9") == "\x1B[c")
    capabilities.attributesQuery = "\x1B[c";
  ReadKeys(capabilities.keys);
  del_curterm(cur_term);
  return capabilities;
}
