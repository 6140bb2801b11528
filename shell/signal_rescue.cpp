#include "shell/signal_rescue.h"

#include <string>

#include "platform/system/files.h"
#include "platform/system/signal_safe_file.h"
#include "platform/system/ending_signal.h"
#include "shell/rescue_file.h"
#include "shell/table_file.h"
#include "table/table_file.h"
#include "table/table_store.h"

namespace {

SignalSafeFile rescue;

// The rescue's first place, the table's directory, and the file name the rescue is named
// after: where the file mnemo.tbl's links end at lies, so that under `mnemo-table edit` the
// rescue goes beside the user's file, never into the private directory that holds the link.
// The name is left as it is when the table cannot be found.
void AddPlaceBesideTable(std::string& fileName) {
  std::string target;
  if (!ResolveSymbolicLinks(TableFilePath(), target).Ok()) return;
  fileName = BaseNameOfPath(target);
  AddSignalSafePlace(rescue, DirectoryOfPath(target), fileName + RescueSuffix, FurtherNames::Numbered);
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
