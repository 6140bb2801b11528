#pragma once
// What the program needs from the process it runs in, beyond files: how it ends, where its
// executable is, and where the name of the edited file is shown. The terminal's entry
// installs one that gives the terminal back before the end; tests install a scripted one.
#include <string>

struct HostBackend {
  // Ends the process with the exit code (the display given back first); never returns.
  void (*exit)(int exitCode);
  // The running program's own path.
  std::string (*executablePath)();
  // The full path of the file the session edits, once it has loaded (a terminal shows it
  // in its window title).
  void (*showEditedFile)(const std::string& fullPath);
};

void InstallHostBackend(const HostBackend& host);
const HostBackend& Host();

// The file the session edits made known to the host by its full path: the file that the
// chain of symbolic links at path ends at, made absolute with the working directory; path
// itself where the links cannot be followed.
void ShowEditedFile(const std::string& path);
