#include "shell/program.h"

#include <cstdint>

#include "field/key_bindings.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "shell/table_store.h"

namespace {

constexpr int SaveQuestionRow = 25;
constexpr int ExtendedKeyLead = 0;

// The answer, Y or N, to the save question; no other key has any effect.
char AskUpdateChanges() {
  MoveCursor(1, SaveQuestionRow);
  ClearToEndOfLine();
  WriteText("Update changes? (Y/N)");
  for (;;) {
    const uint8_t key = ReadKey();
    if (key == ExtendedKeyLead) {
      ReadKey();  // the extended key's scan code
      continue;
    }
    const char answer = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : static_cast<char>(key);
    if (answer == 'Y' || answer == 'N') return answer;
  }
}

void ShutDown() {
  if (!Store.tablesModified) return;
  // A word typed at the menu leaves a status pending that would silence the question.
  PollIoStatus();
  if (AskUpdateChanges() == 'Y') SaveTableFile();
}

}  // namespace

void RunProgram() {
  BuildBindingList();
  BuildOperandLabels();
  Store.tablesModified = false;
  FindProgramDirectory();
  LoadTableFile();
  RunMainMenu();
  ShutDown();
  EndProgram(0);
}
