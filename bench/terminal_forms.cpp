#include "bench/terminal_forms.h"

// term.h names every capability as a macro; nothing below uses those names.
#include <curses.h>
#include <term.h>

#include <string_view>

namespace {

bool Has(const char* name) {
  const char* text = tigetstr(name);
  return text != nullptr && text != reinterpret_cast<char*>(-1);
}

struct Form {
  bool BoundWays::*way;
  const char* names[2];  // all of them needed; nullptr: no second
};
constexpr Form Forms[] = {
    {&BoundWays::columnAddress, {"hpa", nullptr}},   {&BoundWays::rowAddress, {"vpa", nullptr}},
    {&BoundWays::relativeMoves, {"cuf", "cuu"}},     {&BoundWays::eraseLine, {"el", nullptr}},
    {&BoundWays::eraseDisplay, {"ed", nullptr}},     {&BoundWays::eraseCharacters, {"ech", nullptr}},
    {&BoundWays::repeat, {"rep", nullptr}},          {&BoundWays::scrollRegion, {"csr", nullptr}},
    {&BoundWays::scrollUpDown, {"indn", "rin"}},     {&BoundWays::insertDelete, {"il", "dl"}},
    {&BoundWays::reverseIndex, {"ri", nullptr}},     {&BoundWays::cursorVisibility, {"civis", "cnorm"}},
};

}  // namespace

BoundWays WaysOfTerminal(const char* term) {
  BoundWays ways;
  int error = 0;
  if (setupterm(term, -1, &error) != OK) {
    for (const Form& form : Forms) ways.*form.way = false;
    ways.relativeMoves = ways.eraseLine = ways.eraseDisplay = true;
    return ways;
  }
  for (const Form& form : Forms) ways.*form.way = Has(form.names[0]) && (form.names[1] == nullptr || Has(form.names[1]));
  // The Linux console sets its cursor's shape in a form of its own, which its cnorm uses.
  const char* shown = tigetstr("cnorm");
  ways.cursorShape = Has("Ss") || (Has("cnorm") && std::string_view(shown).find("\x1B[?0c") != std::string_view::npos);
  del_curterm(cur_term);
  return ways;
}
