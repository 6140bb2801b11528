/*
 * Returns the program to its state before start-up by running each module's own reset in turn,
 * with the scripted display and host put in place first, so that one test leaves nothing behind
 * for the next.
 */
#include "tests/support/program_state.h"

#include "field/key_bindings.h"
#include "platform/emulated_pc/pc_reset.h"
#include "platform/system/ending_signal.h"
#include "platform/system/file_calls.h"
#include "platform/system/temporary_file.h"
#include "platform/terminal/terminal_backend.h"
#include "shell/outside_change.h"
#include "shell/signal_rescue.h"
#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/test_backend.h"

void ResetProgramState() {
  InstallTestBackend();
  ResetEmulatedPc();
  ResetTableStore();
  ResetBindingList();
  EndSignalRescue();
  ForgetLoadedTable();
  ResetTableFile();
  SetEndingSignalHook(nullptr);
  fileCalls = SystemFileCalls;
  ForgetTemporaryFile();
  ResetTerminal();
}
