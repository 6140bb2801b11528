#pragma once
// What the terminal can do, as the terminfo database describes TERM, read once at start-up.
// The program writes the ANSI forms of the controls it uses; a capability counts as there
// only when the entry's string, with its parameters filled in and its padding left out, is
// the very form the program would send. So a terminal never receives what its entry lacks.
// A TERM without an entry gets the set that every ANSI terminal has, and no title.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_renderer.h"

enum class TitleForm : uint8_t {
  None,
  StatusLine,  // the entry's to-status-line and from-status-line strings around the text
  Xterm,       // OSC 0 with xterm's title stack, for entries that say XT
};

// What a terminal without an entry is taken to have: what every ANSI terminal has (the
// cursor moves, erasing to the end of the line and of the screen, colours, reverse video,
// blink, the cursor shown and hidden and its shape), nothing of a VT220's editing.
constexpr RendererOptions ConservativeControls = {
    .columnAddress = false,
    .rowAddress = false,
    .eraseCharacters = false,
    .insertLine = false,
    .deleteLine = false,
    .insertLines = false,
    .deleteLines = false,
    .scrollRegion = false,
    .reverseIndex = false,
    .repeat = false,
};

struct TerminalCapabilities {
  bool described = false;  // the database has an entry for TERM
  RendererOptions controls = ConservativeControls;
  // What asks the terminal for its device attributes (u9), where the entry gives it as
  // CSI c and says the answer is CSI ? ... c (u8): an answer tells that the terminal has
  // taken all sent before it.
  std::string attributesQuery;
  TitleForm title = TitleForm::None;
  std::string titleStart;  // with TitleForm::StatusLine
  std::string titleEnd;
  TerminalKeySequences keys;  // the entry's key strings
};

// Reads the entry of term for the terminal on descriptor; never prints and never ends the
// program. An empty or unknown term gives the set of a terminal without an entry.
TerminalCapabilities ReadTerminalCapabilities(const char* term, int descriptor);
