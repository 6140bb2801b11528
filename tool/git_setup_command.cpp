// git-setup [--global] [--pre-commit]: the attribute line and the two drivers that make git
// show and merge tables entry by entry, in this repository (or for all of the user's), each
// made only where it is not so already; with --pre-commit, a hook that checks staged tables.
#include <cerrno>
#include <cstdlib>

#include "platform/system/files.h"
#include "platform/system/path_names.h"
#include "platform/system/pinned_file.h"
#include "platform/system/program_output.h"
#include "platform/system/unlinked_file.h"
#include "platform/text/safe_text.h"
#include "tool/commands.h"
#include "tool/git_index.h"
#include "tool/shell_word.h"
#include "tool/tool_messages.h"

namespace {

constexpr std::string_view AttributeLine = "mnemo.tbl diff=mnemo merge=mnemo";
constexpr std::size_t AttributesLimit = 1 << 20;

struct Setting {
  const char* key;
  bool runsTool;  // the value follows the tool's command
  const char* value;
};

constexpr Setting Settings[] = {
    {"diff.mnemo.textconv", true, " textconv"},
    {"diff.mnemo.cachetextconv", false, "true"},
    {"merge.mnemo.name", false, "mnemo tables, entry by entry"},
    {"merge.mnemo.driver", true, " merge %O %A %B %L %P"},
};

struct Setup {
  std::string scope;  // --local or --global
  std::string tool;   // how git is to run this program
  std::string report;
  bool changed = false;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The program's name when PATH finds this very program by it, else the path it was run as
// when that is absolute, else its real path: git runs it from elsewhere.
std::string ToolCommand() {
  const std::string invoked = InvocationPath();
  const bool byPath = invoked.find('/') == std::string::npos;
  const std::string name = byPath ? invoked : BaseNameOfPath(invoked);
  const std::string found = FindOnPath(name);
  const std::string self = invoked.starts_with('/') ? invoked : ProcessExecutablePath();
  if (self.empty() || (!found.empty() && SameFile(found, self)))
    return ShellWord(name.empty() ? std::string(ToolName) : name);
  return ShellWord(self);
}

void Note(Setup& setup, const std::string& line, bool changed) {
  setup.report += line + '\n';
  setup.changed = setup.changed || changed;
}

bool HasLine(const std::string& text, std::string_view wanted) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line == wanted) return true;
    start = end + 1;
  }
  return false;
}

// The repository's .gitattributes may belong to someone else: a link there is refused and
// never followed (git reads none in a work tree either), and the file is saved as a table is,
// keeping what it is. The user's own attributes file is read through a link, as a home kept
// in links wants.
FileResult ReadAttributes(const std::string& file, bool ownFile, std::string& text) {
  if (!ownFile) return ReadUnlinkedFile(file, text, AttributesLimit);
  return ReadFileContents(file, text, {.limit = AttributesLimit});
}

FileResult WriteAttributes(const std::string& file, const std::string& text) {
  const int made = MakeDirectoryPath(DirectoryOfPath(AbsolutePath(file)));
  if (made != 0) return {FileStep::Open, made};
  // Pinned: a link of another user's at the name is never written through.
  return ReplaceFileContents(file, text);
}

bool AddAttributeLine(Setup& setup, const std::string& file, bool ownFile) {
  std::string text;
  const FileResult read = ReadAttributes(file, ownFile, text);
  if (!read.Ok() && read.error != ENOENT) {
    Complain(CannotText("read", file, read.error) +
             (read.error == ELOOP ? " (a symbolic link, which git ignores)" : ""));
    return false;
  }
  if (HasLine(text, AttributeLine)) {
    Note(setup, "already in " + ShownPath(file) + ": " + std::string(AttributeLine), false);
    return true;
  }
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += std::string(AttributeLine) + '\n';
  const FileResult written = WriteAttributes(file, text);
  if (!written.Ok()) {
    Complain(CannotText("write", file, written.error));
    return false;
  }
  Note(setup, "added to " + ShownPath(file) + ": " + std::string(AttributeLine), true);
  return true;
}

bool MakeSetting(Setup& setup, const Setting& setting) {
  const std::string value = setting.runsTool ? setup.tool + setting.value : setting.value;
  const ProgramOutput current = RunGit({"config", setup.scope, "--get", setting.key});
  if (!current.started) return false;
  const std::string before = Trimmed(current.out);
  const std::string shown = std::string(setting.key) + " = " + EscapedText(value);
  if (current.code == 0 && before == value) {
    Note(setup, "already set: " + shown, false);
    return true;
  }
  const ProgramOutput set = RunGit({"config", setup.scope, setting.key, value});
  if (!set.started) return false;
  if (set.code != 0) {
    Complain("git config " + setup.scope + ' ' + setting.key + " failed");
    return false;
  }
  Note(setup, (current.code == 0 ? "changed (was " + EscapedText(before) + "): " : "set: ") + shown, true);
  return true;
}

// core.attributesFile as git resolves it, else $XDG_CONFIG_HOME/git/attributes, else
// ~/.config/git/attributes.
std::string UserAttributesFile() {
  const ProgramOutput configured = RunGit({"config", "--type=path", "--get", "core.attributesFile"});
  if (configured.Succeeded() && !Trimmed(configured.out).empty()) return Trimmed(configured.out);
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/git/attributes";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/git/attributes";
}

// The hook's first lines, by which git-setup knows a hook it made.
constexpr std::string_view HookMark = "#!/bin/sh\n# Made by mnemo-table git-setup --pre-commit";
// A hook of any length is more than any the tool writes.
constexpr std::size_t HookLimit = 64 * 1024;

// The hook, with @TOOL@ for the tool's absolute path as a shell word. A commit run where PATH
// does not find the tool (a GUI client, cron) still checks; where the tool is gone, the hook
// says so instead of blaming the tables.
constexpr std::string_view HookTemplate = R"(#!/bin/sh
# Made by mnemo-table git-setup --pre-commit: a commit is refused when the staged version of a
# table (a file whose merge attribute is mnemo) has mistakes; each finding names the table by
# its path. git commit --no-verify commits all the same.
tool=@TOOL@
if [ ! -x "$tool" ]; then
  echo "pre-commit: $tool is gone, so no table is checked; mnemo-table git-setup --pre-commit mends this hook" >&2
  exit 1
fi
exec "$tool" check --staged
)";

// This very program by its absolute path, which the hook runs whatever PATH it gets.
std::string HookTool() {
  const std::string invoked = InvocationPath();
  const std::string self = invoked.starts_with('/') ? invoked : ProcessExecutablePath();
  return self.empty() ? std::string(ToolName) : self;
}

std::string HookText() {
  constexpr std::string_view Marker = "@TOOL@";
  std::string text(HookTemplate);
  text.replace(text.find(Marker), Marker.size(), ShellWord(HookTool()));
  return text;
}

bool InstallHook(Setup& setup) {
  const ProgramOutput located = RunGit({"rev-parse", "--git-path", "hooks/pre-commit"});
  if (!located.started) return false;
  if (located.code != 0) {
    Complain("no repository here for a pre-commit hook");
    return false;
  }
  const std::string hook = Trimmed(located.out);
  const std::string text = HookText();
  std::string existing;
  const FileResult read = ReadFileContents(hook, existing, {.limit = HookLimit});
  if (!read.Ok() && read.error != ENOENT) {
    Complain(CannotText("read", hook, read.error));
    return false;
  }
  if (read.Ok() && existing == text) {
    Note(setup, "already installed: the pre-commit hook " + ShownPath(hook), false);
    return true;
  }
  // One this program made before, for a tool now elsewhere, is made anew.
  const bool ours = read.Ok() && existing.starts_with(HookMark);
  if (read.Ok() && !ours) {
    Note(setup,
         "left alone: the pre-commit hook " + ShownPath(hook) +
             " is already there; to check tables, add:\n    " + PastedWord(HookTool()) + " check --staged",
         false);
    return true;
  }
  const int made = ours ? 0 : MakeDirectoryPath(DirectoryOfPath(AbsolutePath(hook)));
  const FileResult written = made != 0 ? FileResult{FileStep::Open, made}
                             : ours    ? ReplaceFileContents(hook, text)
                                       : CreateFileContents(hook, text, 0777);
  if (!written.Ok()) {
    Complain(CannotText(ours ? "write" : "create", hook, written.error));
    return false;
  }
  Note(setup, std::string(ours ? "updated" : "installed") + " the pre-commit hook " + ShownPath(hook) +
                  ": staged tables must pass " + PastedWord(HookTool()) + " check",
       true);
  return true;
}

}  // namespace

int RunGitSetup(const CommandLine& line) {
  const bool global = line.Has("--global");
  Setup setup = {global ? "--global" : "--local", ToolCommand(), {}};
  std::string attributes;
  if (global) {
    attributes = UserAttributesFile();
  } else {
    const ProgramOutput top = RunGit({"rev-parse", "--show-toplevel"});
    if (!top.started) return ExitFailure;
    if (top.code != 0 || Trimmed(top.out).empty()) {
      Complain("git-setup: git finds no work tree here (git-setup --global sets up all your repositories)");
      return ExitFailure;
    }
    attributes = Trimmed(top.out) + "/.gitattributes";
  }
  bool done = AddAttributeLine(setup, attributes, global);
  for (const Setting& setting : Settings) done = done && MakeSetting(setup, setting);
  if (done && line.Has("--pre-commit")) done = InstallHook(setup);
  if (!setup.changed && done) setup.report += "nothing changed: git was set up for tables already\n";
  if (!PrintReport(setup.report)) return ExitFailure;
  return done ? ExitSuccess : ExitFailure;
}
