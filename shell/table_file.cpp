/*
 * Loads the global store from the table file beside the executable and saves it back.
 * FindProgramDirectory must run first, because the path is built from the directory it sets. A
 * failed load or save ends the program with a message and that path.
 */
#include "shell/table_file.h"

#include "platform/console.h"
#include "platform/files.h"
#include "table/table_file.h"

namespace {

constexpr const char* TableFileName = "mnemo.tbl";

// The message stands at the cursor with no line end.
[[noreturn]] void FailWithMessage(const char* message) {
  WriteText(message);
  WritePathText(TableFilePath());
  EndProgram(FileErrorExitCode);
}

}  // namespace

std::string ProgramDirectory;

void FindProgramDirectory() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.find_last_of('/');
  // The slash is kept so that the file name can be appended directly: "/opt/m/edit" gives
  // "/opt/m/". Without a slash the path stays relative.
  ProgramDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TableFilePath() { return ProgramDirectory + TableFileName; }

void LoadTableFile() {
  const TableFileResult result = ReadTableFile(TableFilePath(), Store, TableAccess::Editing);
  if (result.failure == TableFileFailure::CannotOpen) FailWithMessage("Can't open file ");
  if (!result.Ok()) FailWithMessage("Error reading file ");
}

void SaveTableFile() {
  const TableFileResult result = WriteTableFile(TableFilePath(), Store);
  if (result.failure == TableFileFailure::CannotOpen) FailWithMessage("Can't open file ");
  if (!result.Ok()) FailWithMessage("Error writing file ");
}
