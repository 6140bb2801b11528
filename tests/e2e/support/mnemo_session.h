#pragma once
// One run of the real program in a sandbox with a table file, and the steps a user takes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/sandbox.h"
#include "harness/vterm_terminal.h"

namespace e2e {

class MnemoSession {
 public:
  // table: the bytes of mnemo.tbl; writeTable false leaves the file out. programDirectory:
  // where in the sandbox the program and its table live, as Sandbox takes it.
  explicit MnemoSession(std::string table, bool writeTable = true,
                        std::string_view programDirectory = {});
  bool SandboxReady() const { return sandbox_.Ready(); }
  const Sandbox& Box() const { return sandbox_; }
  std::string TablePath() const { return sandbox_.PathOf("mnemo.tbl"); }
  std::string TableOnDisk() const { return sandbox_.ReadFile("mnemo.tbl"); }
  const std::string& TableWritten() const { return table_; }

  // Starts the program; with waitForMenu, true once the menu stands on the screen.
  bool Start(bool waitForMenu = true, LaunchOptions options = {});
  VtermTerminal& Terminal() { return *terminal_; }

  // Sends a key (or keys in one write) and waits until the program waits for the next.
  void Key(std::string_view bytes);
  // Each key in a write of its own, awaited.
  void Keys(const std::vector<std::string_view>& keys);
  // Keys in one write, as a key repeat or a paste would send them (no Esc among them).
  void Burst(const std::vector<std::string_view>& keys);
  // Esc on its own: the program tells it from a sequence by its timer, which the wait for
  // the program outlasts.
  void Escape();
  // Types a menu choice and Enter.
  void Choose(std::string_view choice);
  // Opens a table from the menu; true once its grid stands.
  bool OpenTable(int kind);
  // Opens a table and the rename field over its entry 0; true once the field's status stands.
  bool OpenNameField(int kind);
  // Back from the grid to the menu (Esc); true once the menu stands.
  bool BackToMenu();
  bool MenuShown();
  // Leaves the menu with 0 and, if asked, answers the save question.
  bool QuitAndAnswer(char answer);
  // Clears entry 0 of the Std table and leaves the menu; true once the question stands.
  bool ClearAndAskToSave();

 private:
  Sandbox sandbox_;
  std::string table_;
  std::unique_ptr<VtermTerminal> terminal_;
};

}  // namespace e2e
