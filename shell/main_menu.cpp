#include "shell/main_menu.h"

#include <cstdint>

#include "editor/table_editor.h"
#include "platform/emulated_pc/console.h"
#include "table/table_store.h"

namespace {

// Choices of 5 and more are refused without a word; every lower one, negative ones
// included, goes to the table editor as its low byte.
constexpr int16_t FirstRefusedChoice = 5;

void DrawMenu() {
  ClearScreen();
  WriteText("Enter Your selection:");
  WriteLineEnd();
  WriteText("  0) Quit");
  WriteLineEnd();
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    WriteText(LayoutOfKind(kind).menuLine);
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
