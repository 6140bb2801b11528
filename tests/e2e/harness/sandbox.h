#pragma once
// A throw-away directory holding a copy of the program under test, so that the program
// finds its table file beside itself (it resolves its own path through /proc, so a link
// would point back to the build directory).
#include <string>
#include <string_view>

#include "harness/vterm_terminal.h"

namespace e2e {

// Whole file as bytes; found is false when it cannot be read.
std::string ReadFileBytes(const std::string& path, bool* found = nullptr);
bool WriteFileBytes(const std::string& path, std::string_view bytes);
// A new empty directory in the temporary directory, named prefix-XXXXXX, by its real path
// (programs name their directory as the system resolves it); empty when none can be made.
std::string FreshDirectory(std::string_view prefix);

class Sandbox {
 public:
  // The copy lives in programDirectory, a relative path of any bytes made inside the fresh
  // directory (empty: the fresh directory itself); Directory() and names are relative to it.
  explicit Sandbox(const std::string& program, std::string_view copyName = "mnemo",
                   std::string_view programDirectory = {});
  ~Sandbox();  // removes the fresh directory with everything in it
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Directory() const { return directory_; }
  const std::string& ProgramPath() const { return programPath_; }
  std::string PathOf(std::string_view name) const;
  bool WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name, bool* found = nullptr) const;
  // Options that run the copy with the sandbox as working directory.
  LaunchOptions Launch() const;

 private:
  std::string root_;  // the fresh directory
  std::string directory_;
  std::string programPath_;
  bool ready_ = false;
};

}  // namespace e2e
