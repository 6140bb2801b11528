#include "shell/program.h"

#include "field/key_bindings.h"
#include "platform/emulated_pc/console.h"
#include "platform/system/edited_file.h"
#include "shell/main_menu.h"
#include "shell/shutdown.h"
#include "shell/table_file.h"
#include "table/table_store.h"

void RunProgram() {
  BuildBindingList();
  BuildOperandLabels();
  Store.tablesModified = false;
  FindProgramDirectory();
  LoadTableFile();
  ShowEditedFile(TableFilePath());
  RunMainMenu();
  ShutDown();
  EndProgram(0);
}
