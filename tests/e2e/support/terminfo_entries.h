#pragma once
// Terminal descriptions of our own, compiled with tic into a directory of their own that
// TERMINFO names, so that a test knows exactly what each entry offers:
//   mnemo-plain     cursor moves, erases to the end of the line and of the screen, eight
//                   colours; no column or row address, no ECH, IL/DL, scroll region, RI or
//                   REP; a status line that takes the title; End sent as PlainEndKey
//   mnemo-repeat    all of those and the rest, REP among them, sixteen colours, the cursor's
//                   shape, xterm's title (XT)
//   mnemo-untitled  mnemo-repeat without REP and without any title
#include <string>
#include <string_view>

namespace e2e {

inline constexpr std::string_view PlainTerm = "mnemo-plain";
inline constexpr std::string_view RepeatTerm = "mnemo-repeat";
inline constexpr std::string_view UntitledTerm = "mnemo-untitled";
// The status line mnemo-plain opens and closes a title with.
inline constexpr std::string_view PlainTitleStart = "\x1b]2;";
inline constexpr std::string_view PlainTitleEnd = "\x07";
// mnemo-plain's End, a form no other terminal sends.
inline constexpr std::string_view PlainEndKey = "\x1b[[Z";

// The directory the entries are compiled into, once per process and removed at its end;
// empty when tic could not compile them.
const std::string& CompiledTerminfo();

}  // namespace e2e
