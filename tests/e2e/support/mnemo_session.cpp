/*
 * Drives one run of the program through a virtual terminal and checks its progress by the text of
 * fixed screen rows. Start creates the terminal, so it must come before any method that sends keys
 * or reads the screen. Nearly all input passes through Key, which waits for the program to go
 * idle, so the row checks that follow read a settled screen.
 */
#include "support/mnemo_session.h"

#include <gtest/gtest.h>

#include "harness/keys.h"
#include "support/table_image.h"

namespace e2e {

// The table's bytes are kept even when no file is written, so a test can place them elsewhere
// through TableWritten.
MnemoSession::MnemoSession(std::string table, bool writeTable, std::string_view programDirectory)
    : sandbox_(MNEMO_BINARY, "mnemo", programDirectory), table_(std::move(table)) {
  if (writeTable) sandbox_.WriteFile("mnemo.tbl", table_);
}

bool MnemoSession::Start(bool waitForMenu, LaunchOptions options) {
  // Program and directory always come from the sandbox; the caller's other options, such as term,
  // stay.
  LaunchOptions defaults = sandbox_.Launch();
  options.program = defaults.program;
  options.directory = defaults.directory;
  terminal_ = std::make_unique<VtermTerminal>(options);
  if (!terminal_->Started()) return false;
  if (!waitForMenu) return true;
  const bool shown = terminal_->WaitUntil([&] { return MenuShown(); });
  // The idle wait stands first so that it runs even if the menu never showed.
  return terminal_->WaitForIdle() && shown;
}

bool MnemoSession::MenuShown() {
  return terminal_->RowText(1).starts_with("Enter Your selection:") &&
         terminal_->RowText(6).starts_with(LayoutOf(4).menuLine);
}

void MnemoSession::Key(std::string_view bytes) {
  terminal_->Send(bytes);
  // A failed wait is recorded but does not stop the test, so callers still check the screen
  // themselves.
  EXPECT_TRUE(terminal_->WaitForIdle()) << "the program did not come back waiting for input:\n"
                                        << terminal_->ScreenText();
}

void MnemoSession::Keys(const std::vector<std::string_view>& keys) {
  for (std::string_view key : keys) Key(key);
}

void MnemoSession::Burst(const std::vector<std::string_view>& keys) {
  std::string bytes;
  for (std::string_view key : keys) bytes += key;
  Key(bytes);
}

void MnemoSession::Escape() { Key(keys::Escape); }

void MnemoSession::Choose(std::string_view choice) { Key(std::string(choice) + "\r"); }

bool MnemoSession::OpenTable(int kind) {
  Choose(std::to_string(kind));
  std::string title = LayoutOf(kind).title;
  return terminal_->RowText(1).find(title) != std::string::npos &&
         terminal_->RowText(25).starts_with("Clear, <cr> Edit, cursor keys, <esc> quit");
}

// Stops if the grid did not open, so that Enter is not sent to some other screen.
bool MnemoSession::OpenNameField(int kind) {
  if (!OpenTable(kind)) return false;
  Key(keys::Enter);
  return terminal_->RowText(25).starts_with("Enter new name. <cr> accept, <esc> abort");
}

bool MnemoSession::BackToMenu() {
  Escape();
  return MenuShown();
}

bool MnemoSession::QuitAndAnswer(char answer) {
  Choose("0");
  if (terminal_->Exited()) return true;
  if (!terminal_->RowText(25).starts_with("Update changes? (Y/N)")) return false;
  // Sent without Key, because the program may end on this answer instead of waiting for another
  // key.
  terminal_->Send(std::string(1, answer));
  return true;
}

bool MnemoSession::ClearAndAskToSave() {
  if (!OpenTable(3)) return false;
  Key("c");
  if (!BackToMenu()) return false;
  Choose("0");
  return terminal_->RowText(25).starts_with("Update changes? (Y/N)");
}

}  // namespace e2e
