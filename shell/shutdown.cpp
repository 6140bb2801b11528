#include "shell/shutdown.h"

#include <cstdint>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/text/text.h"
#include "shell/program_table.h"
#include "table/table_store.h"

namespace {

constexpr int SaveQuestionRow = 25;

// The answer, Y or N, typed: no other key has any effect, and a paste none at all (its text
// may hold either letter).
char AskUpdateChanges() {
  MoveCursor(1, SaveQuestionRow);
  ClearToEndOfLine();
  WriteText("Update changes? (Y/N)");
  for (;;) {
    const uint8_t key = ReadTypedKey();
    if (key == ExtendedKeyLead) {
      ReadTypedKey();  // the extended key's scan code, which must not count as a letter
      continue;
    }
    const char answer = AsciiUpper(static_cast<char>(key));
    if (answer == 'Y' || answer == 'N') return answer;
  }
}

}  // namespace

void ShutDown() {
  if (!Store.tablesModified) return;
  // A word typed at the menu leaves a status pending that would silence the question.
  PollIoStatus();
  if (AskUpdateChanges() == 'Y') SaveTableFile();
}
