// The table file beside the program: loaded whole at start-up, replaced whole at shutdown.
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "shell/table_store.h"

namespace {

constexpr const char* TableFileName = "mnemo.tbl";

// The message stands at the cursor with no line end; the file is left to the system.
[[noreturn]] void FailWithMessage(const char* message) {
  WriteText(std::string(message) + TableFilePath());
  EndProgram(FileErrorExitCode);
}

unsigned char* StoreBytes() { return reinterpret_cast<unsigned char*>(Store.entries); }

}  // namespace

std::string ProgramDirectory;

void FindProgramDirectory() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.find_last_of('/');
  ProgramDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TableFilePath() { return ProgramDirectory + TableFileName; }

void LoadTableFile() {
  FileHandle file;
  if (!OpenExistingFile(TableFilePath(), file)) {
    PollIoStatus();
    FailWithMessage("Can't open file ");
  }
  // Every block is read even after a failure; the one poll below covers them all.
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    const TableLayout& layout = LayoutOfKind(kind);
    ReadFileBlock(file, StoreBytes() + layout.fileOffset, layout.entryCount * 8);
  }
  if (PollIoStatus() != 0) FailWithMessage("Error reading file ");
  CloseFile(file);
}

void SaveTableFile() {
  FileHandle file;
  if (!CreateReplacementFile(TableFilePath(), file)) {
    PollIoStatus();
    FailWithMessage("Can't open file ");
  }
  for (int kind = 1; kind <= TableKindCount; ++kind) {
    const TableLayout& layout = LayoutOfKind(kind);
    WriteFileBlock(file, StoreBytes() + layout.fileOffset, layout.entryCount * 8);
  }
  // The old file stays as it was unless every block reached the disk.
  if (PollIoStatus() != 0 || !CommitReplacementFile(file)) {
    PollIoStatus();
    AbandonReplacementFile(file);
    FailWithMessage("Error writing file ");
  }
}
