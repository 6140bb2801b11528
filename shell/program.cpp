#include "shell/program.h"

#include "field/key_bindings.h"
#include "platform/console.h"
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
  RunMainMenu();
  ShutDown();
  EndProgram(0);
}
