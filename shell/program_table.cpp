#include "shell/program_table.h"

#include "platform/emulated_pc/console.h"
#include "platform/system/files.h"
#include "platform/system/pinned_file.h"
#include "shell/outside_change.h"
#include "shell/rescue_file.h"
#include "table/table_io.h"

namespace {

constexpr const char* TableFileName = "mnemo.tbl";

// Pinned at load, written through at the save.
PinnedFile tablePin;

// The message stands at the cursor with no line end. It names the file read or written:
// for a symbolic link, the file it points to.
void WriteMessage(const char* message) {
  WriteText(message);
  WritePathText(tablePin.path.empty() ? TableFilePath() : tablePin.path);
}

[[noreturn]] void FailWithMessage(const char* message) {
  WriteMessage(message);
  EndProgram(FileErrorExitCode);
}

// A line of its own below what stands on the screen.
void WriteNote(const char* text, const std::string& path = std::string()) {
  WriteLineEnd();
  WriteText(text);
  if (!path.empty()) WritePathText(path);
}

void ReportKeptVersion(const KeptVersion& kept) {
  if (!kept.changed) return;
  if (kept.path.empty()) WriteNote("The table was changed since it was read, and that version could not be kept; it is left as it is.");
  else WriteNote("The table was changed since it was read; that version is kept in ", kept.path);
}

}  // namespace

std::string ProgramDirectory;

void FindProgramDirectory() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.find_last_of('/');
  ProgramDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TableFilePath() { return ProgramDirectory + TableFileName; }

const PinnedFile& PinnedTable() { return tablePin; }

void LoadTableFile() {
  const TableFileResult result = ReadPinnedTable(TableFilePath(), tablePin, Store);
  if (result.failure == TableFileFailure::CannotOpen) FailWithMessage("Can't open file ");
  if (!result.Ok()) FailWithMessage("Error reading file ");
  RememberLoadedTable(result.fileSize);
}

void SaveTableFile() {
  const KeptVersion kept = KeepChangedVersion(tablePin);
  // A version that could not be kept is not written over.
  const TableFileResult result = kept.changed && kept.path.empty()
                                     ? TableFileResult{.failure = TableFileFailure::CannotWrite}
                                     : WriteTableFile(tablePin, Store);
  if (result.Ok()) {
    ReportKeptVersion(kept);
    return;
  }
  // The table holds the new bytes, so no rescue: only whether they survive a crash is open.
  if (result.failure == TableFileFailure::Unconfirmed) {
    ReportKeptVersion(kept);
    WriteNote(("Written, but the system could not confirm it is on disk: " + FileErrorText(result.systemError)).c_str());
    EndProgram(FileErrorExitCode);
  }
  // The tables are kept before the program ends, so the session's edits are never lost.
  const std::string rescue = WriteRescueFile(tablePin, RescueSuffix, TableBytes(Store));
  // Where the write in place could not be undone, the old version is kept as an outside one.
  const std::string old = result.failure != TableFileFailure::Damaged ? std::string()
                          : kept.changed                               ? kept.path
                                                                       : KeepLoadedVersion(tablePin);
  WriteMessage(result.failure == TableFileFailure::CannotOpen ? "Can't open file " : "Error writing file ");
  ReportKeptVersion(kept);
  if (result.systemError == NameTakenError) WriteNote("The table's name no longer holds the table that was read.");
  if (result.failure == TableFileFailure::Damaged)
    WriteNote(old.empty() ? "The table may be damaged; its old version could not be kept."
                          : "The table may be damaged; its old version is in ",
              old);
  if (rescue.empty()) WriteNote("Your changes could not be written to a rescue file either.");
  else WriteNote("Your changes are in ", rescue);
  EndProgram(FileErrorExitCode);
}

void ResetTableFile() {
  ProgramDirectory.clear();
  ReleasePin(tablePin);
  tablePin = PinnedFile{};
}
