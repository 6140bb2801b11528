#include "shell/signal_rescue.h"

#include <string>

#include "platform/system/ending_signal.h"
#include "platform/system/files.h"
#include "platform/system/signal_safe_file.h"
#include "shell/rescue_file.h"
#include "shell/program_table.h"
#include "table/table_io.h"
#include "table/table_store.h"

namespace {

SignalSafeFile rescue;

// The rescue's first place: the directory of the pinned table, the file mnemo.tbl's links
// end at, so that under `mnemo-table edit` the rescue goes beside the user's file, never into
// the private directory that holds the link. The rescue is named after that file.
void AddPlaceBesideTable(std::string& fileName) {
  const PinnedFile& table = PinnedTable();
  if (table.directory < 0) return;
  fileName = table.name;
  AddSignalSafePlace(rescue, table.directory, fileName + RescueSuffix, FurtherNames::Numbered);
}

// Runs in the handler of an ending signal: only async-signal-safe calls.
void RescueChangedTables() {
  if (!Store.tablesModified) return;
  const std::string_view bytes = TableBytes(Store);
  WriteSignalSafeFile(rescue, bytes.data(), bytes.size());
}

}  // namespace

void PrepareSignalRescue() {
  EndSignalRescue();
  std::string fileName = BaseNameOfPath(TableFilePath());
  AddPlaceBesideTable(fileName);
  for (const std::string& directory : {TemporaryDirectory(), std::string("/tmp")})
    AddSignalSafePlace(rescue, directory, fileName + RescueSuffix + ".", FurtherNames::Unique);
  SetEndingSignalHook(RescueChangedTables);
}

void EndSignalRescue() {
  SetEndingSignalHook(nullptr);
  ClearSignalSafeFile(rescue);
}
