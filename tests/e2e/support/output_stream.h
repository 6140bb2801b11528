#pragma once
// Reads a program's raw terminal output: every control sequence in it, and anything a
// screen renderer has no business sending.
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Problems found in the stream: control sequences outside the renderer's known set (which
// includes the window title, OSC 0 ended by BEL, and xterm's title stack), C0 controls
// other than CR, LF, BS and BEL, C1 controls (raw or UTF-8 encoded) and malformed UTF-8,
// also inside a title, where no control at all belongs. Each entry names the offset and
// the bytes.
std::vector<std::string> UnexpectedOutput(std::string_view stream);

}  // namespace e2e
