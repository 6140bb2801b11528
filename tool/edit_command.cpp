// edit FILE: the editor edits the mnemo.tbl beside itself, so it is run from a private
// directory that holds it (a hard link, or a copy) and a mnemo.tbl link to FILE. The
// directory is made only where no one else can change it, and used only through its handle.
#include <cerrno>
#include <cstdlib>

#include "platform/text/safe_text.h"
#include "platform/system/child_program.h"
#include "platform/system/files.h"
#include "platform/system/private_directory.h"
#include "table/table_io.h"
#include "tool/commands.h"
#include "tool/table_arguments.h"
#include "tool/tool_messages.h"

namespace {

// Where the editor is looked for, from this program's directory: beside it, as the build
// leaves them, and where make install puts it.
constexpr std::string_view EditorPlaces[] = {"mnemo", "../libexec/mnemo/mnemo"};
constexpr const char* WorkPrefix = "mnemo-edit-";
constexpr const char* EditorName = "mnemo";
constexpr const char* TableName = "mnemo.tbl";

// Why a place was passed over, by PlaceFault; the open and create faults add the system's.
constexpr std::string_view PlaceFaultWords[] = {
    "", "", "a symbolic link", "not a directory", "owned by another user",
    "writable by others, without the sticky bit", "cannot make a directory in it: "};

std::string FindEditor() {
  const std::string directory = DirectoryOfPath(ProcessExecutablePath());
  for (const std::string_view place : EditorPlaces) {
    const std::string path = directory + std::string(place);
    if (IsRunnableFile(path)) return path;
  }
  return std::string();
}

// Where the private directory may go: the temporary directory first; where that is not
// fit or does not let programs run (mounted noexec), the user's own places.
std::vector<std::string> WorkPlaces() {
  std::vector<std::string> places = {TemporaryDirectory()};
  for (const char* variable : {"XDG_RUNTIME_DIR", "HOME"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') places.push_back(value);
  }
  return places;
}

// "owned by another user", or of a directory on the way "/x/nd2 is owned by another user".
std::string PlaceFaultText(const PlaceResult& result) {
  const std::string words(PlaceFaultWords[static_cast<int>(result.fault)]);
  const std::string fault = result.fault == PlaceFault::CannotOpen || result.fault == PlaceFault::CannotCreate
                                ? words + FileErrorText(result.error)
                                : words;
  return result.where.empty() ? fault : EscapedText(result.where) + (result.error == 0 ? " is " : ": ") + fault;
}

// FILE pinned and found to be a table the editor may write.
bool CheckTable(const std::string& file, const std::string& absolute, PinnedFile& pin) {
  TableImage image;
  const TableFileResult result = ReadPinnedTable(absolute, pin, image);
  if (result.failure == TableFileFailure::CannotOpen && result.systemError == ENOENT) {
    Complain("cannot edit " + ShownPath(file) + ": No such file or directory (mnemo-table new " + ShownPath(file) +
             " makes one)");
    return false;
  }
  // The editor would take the first bytes of a longer file for the table and cut it to them
  // at a save.
  if (IsWrongSize(result)) {
    Complain(NotATableText(file, result, image));
    return false;
  }
  if (!result.Ok()) Complain(CannotText("edit", file, result.systemError));
  return result.Ok();
}

// One try in a place: the directory made, filled, the editor run and the directory removed.
// When the editor did not run, what went wrong there goes to failure.
ProgramEnd EditFrom(const std::string& place, const std::string& editor, const PinnedFile& table,
                    std::string& failure) {
  ProgramEnd end;
  PrivateDirectory work;
  const PlaceResult made = MakePrivateDirectory(place, WorkPrefix, work);
  if (!made.Ok()) {
    failure = EscapedText(place) + ": " + PlaceFaultText(made);
    return end;
  }
  // The editor finds its table through the directory checked, never by FILE's path again.
  ChildPath child = PathForChild(table);
  FileResult step = LinkOrCopyInto(work, editor, EditorName);
  if (step.Ok()) step = MakeSymbolicLinkIn(work, child.path, TableName);
  const int program = step.Ok() ? OpenProgramIn(work, EditorName) : -1;
  if (!step.Ok()) {
    failure = EscapedText(place) + ": cannot place the editor there" + ReasonText(step.error);
  } else if (program < 0) {
    failure = EscapedText(place) + ": cannot open the editor there" + ReasonText(errno);
  } else {
    // Named by its path in the directory held: the editor finds its table beside itself.
    end = RunChildProgram(program, {work.path + '/' + EditorName});
    if (!end.started) failure = EscapedText(place) + ": cannot run the editor there" + ReasonText(end.error);
  }
  ReleaseChildPath(child);
  RemovePrivateDirectory(work);
  return end;
}

}  // namespace

int RunEdit(const CommandLine& line) {
  const std::string& file = line.operands[0];
  // The link must name FILE wherever it is read from; a relative one would be read from
  // the private directory.
  const std::string absolute = AbsolutePath(file);
  if (absolute.empty() || absolute.front() != '/') {
    Complain("cannot edit " + ShownPath(file) +
             ": the working directory cannot be named (was it removed?), so the file has no absolute path");
    return ExitFailure;
  }
  PinnedFile table;
  if (!CheckTable(file, absolute, table)) return ExitFailure;
  const std::string editor = FindEditor();
  if (editor.empty()) {
    Complain("cannot find the editor mnemo beside " + std::string(ToolName) + " or in ../libexec/mnemo");
    return ExitFailure;
  }
  if (!StandardStreamsAreTerminal()) {
    Complain("cannot edit " + ShownPath(file) + ": standard input and output must be a terminal");
    return ExitFailure;
  }
  ProgramEnd end;
  std::string failures;
  // Every place is tried until the editor runs: one may be unfit, missing or full, or not
  // let programs run (mounted noexec).
  for (const std::string& place : WorkPlaces()) {
    std::string failure;
    end = EditFrom(place, editor, table, failure);
    if (end.started) break;
    failures += (failures.empty() ? "" : "; ") + failure;
  }
  if (!end.started) {
    Complain("cannot edit " + ShownPath(file) + ": no place for the private directory (" + failures + ')');
    return ExitFailure;
  }
  if (end.bySignal) EndLikeChild(end);
  return end.code;
}
