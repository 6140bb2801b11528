#pragma once
// A user's session in the editor, step by step, as the benchmark measures it and the screen
// test proves it: the menu, the Ycode table, moves, pages, row scrolls, a rename with both
// prompts, a clear, leaving the table, and leaving without saving. Data only.
#include <string>
#include <vector>

namespace e2e {

enum class Sending {
  OneWrite,   // the step's keys in one write, as a key repeat sends them
  KeyByKey,   // each key in a write of its own, once the program waits again
};

struct SessionStep {
  std::string name;
  std::vector<std::string> keys;  // none: the start-up
  Sending sending = Sending::OneWrite;
  std::string shows = {};         // what the screen shows once the step is done; empty: any change
  bool changesScreen = true;      // false: the screen stays as it was
  std::string waitingPlace = {};  // where the benchmark measures the program waiting for a key
  bool endsProgram = false;
};

inline constexpr const char* MenuLastLine = "  4) Edit Real (FP) instructions";
inline constexpr const char* GridStatus = "Clear, <cr> Edit, cursor keys, <esc> quit";
inline constexpr const char* NameStatus = "Enter new name.";
inline constexpr const char* SaveQuestion = "Update changes? (Y/N)";

// The Ycode table has 256 entries on pages of 72: the fourth page starts at 184, 40 entries
// (ten rows) after the third.
const std::vector<SessionStep>& EditorSession();

}  // namespace e2e
