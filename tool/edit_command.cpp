// edit FILE: the editor edits the mnemo.tbl beside itself, so it is run from a private
// directory that holds it (a hard link, or a copy) and a mnemo.tbl link to FILE.
#include <cerrno>
#include <cstdlib>

#include "platform/system/child_program.h"
#include "platform/system/files.h"
#include "platform/system/private_directory.h"
#include "table/table_file.h"
#include "tool/commands.h"
#include "tool/table_files.h"
#include "tool/tool_messages.h"

namespace {

// Where the editor is looked for, from this program's directory: beside it, as the build
// leaves them, and where make install puts it.
constexpr std::string_view EditorPlaces[] = {"mnemo", "../libexec/mnemo/mnemo"};
constexpr const char* WorkPrefix = "mnemo-edit-";

std::string FindEditor() {
  const std::string directory = DirectoryOfPath(ProcessExecutablePath());
  for (const std::string_view place : EditorPlaces) {
    const std::string path = directory + std::string(place);
    if (IsRunnableFile(path)) return path;
  }
  return std::string();
}

// Where the private directory may go: the temporary directory first; where that does not
// let programs run (mounted noexec), the user's own places.
std::vector<std::string> WorkPlaces() {
  std::vector<std::string> places = {TemporaryDirectory()};
  for (const char* variable : {"XDG_RUNTIME_DIR", "HOME"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') places.push_back(value);
  }
  return places;
}

bool CheckTable(const std::string& file) {
  TableImage image;
  const TableFileResult result = ReadTableFile(file, image, TableAccess::Editing);
  if (result.failure == TableFileFailure::CannotOpen && result.systemError == ENOENT) {
    Complain("cannot edit " + file + ": No such file or directory (mnemo-table new " + file + " makes one)");
    return false;
  }
  if (result.failure == TableFileFailure::TooShort) {
    Complain(NotATableText(file, result.fileSize));
    return false;
  }
  if (!result.Ok()) Complain(CannotText("edit", file, result.systemError));
  return result.Ok();
}

// One try in a place: the directory made, filled, the editor run and the directory removed.
// What went wrong, when the editor did not run, goes to failure.
ProgramEnd EditFrom(const std::string& place, const std::string& editor, const std::string& table,
                    std::string& failure) {
  std::string work;
  ProgramEnd end;
  const FileResult made = MakePrivateDirectory(place, WorkPrefix, work);
  if (!made.Ok()) {
    failure = CannotText("make a directory in", place, made.error);
    end.error = made.error;
    return end;
  }
  const std::string program = work + "/mnemo";
  FileResult step = LinkOrCopyFile(editor, program);
  if (step.Ok()) step = MakeSymbolicLink(table, work + "/mnemo.tbl");
  if (step.Ok()) {
    end = RunChildProgram(program, {program});
    if (!end.started) failure = CannotText("run the editor", editor, end.error);
  } else {
    failure = CannotText("place the editor in", work, step.error);
    end.error = step.error;
  }
  RemovePrivateDirectory(work);
  return end;
}

}  // namespace

int RunEdit(const CommandLine& line) {
  const std::string& file = line.operands[0];
  if (!CheckTable(file)) return ExitFailure;
  const std::string editor = FindEditor();
  if (editor.empty()) {
    Complain("cannot find the editor mnemo beside " + std::string(ToolName) + " or in ../libexec/mnemo");
    return ExitFailure;
  }
  ProgramEnd end;
  std::string failure;
  // Every place is tried until the editor runs: one may not exist, be full or not let
  // programs run (mounted noexec).
  for (const std::string& place : WorkPlaces()) {
    end = EditFrom(place, editor, AbsolutePath(file), failure);
    if (end.started) break;
  }
  if (!end.started) {
    Complain(failure);
    return ExitFailure;
  }
  if (end.bySignal) EndLikeChild(end);
  return end.code;
}
