#include "shell/main_menu.h"

#include <cstdint>
#include <string_view>

#include "editor/table_editor.h"
#include "platform/emulated_pc/console.h"
#include "table/table_store.h"

namespace {

// Choices of 5 and more are refused without a word; every lower one, negative ones
// included, goes to the table editor as its low byte.
constexpr int16_t FirstRefusedChoice = 5;

// The menu's line of each table kind, 1 to 4.
constexpr std::string_view TableMenuLines[TableKindCount] = {
    "  1) Edit Ycode instruction mnemonics.",
    "  2) Edit Long Ycode mnemonics",
    "  3) Edit Std proc/func names",
    "  4) Edit Real (FP) instructions",
};

void DrawMenu() {
  ClearScreen();
  WriteText("Enter Your selection:");
  WriteLineEnd();
  WriteText("  0) Quit");
  WriteLineEnd();
  for (const std::string_view line : TableMenuLines) {
    WriteText(line);
    WriteLineEnd();
  }
}

int16_t ReadChoice() {
  int16_t choice;
  do {
    choice = ReadNumber();
    DiscardInputLine();
  } while (choice >= FirstRefusedChoice);
  return choice;
}

}  // namespace

void RunMainMenu() {
  int16_t choice;
  do {
    DrawMenu();
    choice = ReadChoice();
    EditTable(static_cast<uint8_t>(choice));
  } while (choice != 0);
}
