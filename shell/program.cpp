#include "shell/program.h"

#include "field/key_bindings.h"
#include "platform/emulated_pc/console.h"
#include "platform/system/host.h"
#include "shell/main_menu.h"
#include "shell/shutdown.h"
#include "shell/signal_rescue.h"
#include "shell/program_table.h"
#include "table/table_store.h"

void RunProgram() {
  BuildBindingList();
  BuildOperandLabels();
  Store.tablesModified = false;
  FindProgramDirectory();
  LoadTableFile();
  PrepareSignalRescue();
  // The file the links ended at: under mnemo-table edit, the user's, not the private directory's.
  ShowEditedFile(PinnedTable().path);
  RunMainMenu();
  ShutDown();
  EndSignalRescue();
  EndProgram(0);
}
