/*
 * Plays the display, the keyboard and the host for the emulated PC from a queue of scripted steps
 * held in memory. The Script functions append steps; when the program waits for input, the wait
 * hook takes steps off the front and passes keys and breaks on through PushKey and SignalBreak.
 * Presents, tones and plain text are recorded in file-level variables that the query functions
 * read back. InstallTestBackend has to run before a test scripts anything, since it registers the
 * hooks and also empties the script.
 */
#include "tests/support/test_backend.h"

#include <deque>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/display_backend.h"
#include "platform/emulated_pc/heap.h"
#include "platform/emulated_pc/key_codes.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/emulated_pc/screen.h"
#include "platform/system/host.h"

namespace {

enum class StepKind : uint8_t { Key, Idle, Break };

struct ScriptStep {
  StepKind kind;
  KeyCode key;
  bool pasted = false;
};

std::deque<ScriptStep> script;
int presents = 0;
std::vector<int> tonePresents;
std::string plainOutput;
std::string executablePath;
std::string editedFile;

// A negative time stands for a wait without limit. Zero does not get here, because
// TestWaitForInput returns before it looks at the script.
[[noreturn]] void ScriptRanOut(int milliseconds) {
  throw TestScriptExhausted(
      milliseconds < 0 ? "test script ran out while the program waited for a key"
                       : "test script ran out while the program polled for a key (waiting up to " +
                             std::to_string(milliseconds) + " ms)");
}

// Delivers one step, a paste all of it as one read does; tells whether it was a key or a
// break.
bool DeliverStep() {
  const ScriptStep step = script.front();
  script.pop_front();
  switch (step.kind) {
    case StepKind::Key:
      PushKey(step.key, step.pasted);
      // The first step that is not pasted ends the loop and stays queued for a later wait. Two
      // pastes scripted back to back have nothing between them, so they arrive as one.
      while (step.pasted && !script.empty() && script.front().pasted) {
        PushKey(script.front().key, true);
        script.pop_front();
      }
      return true;
    case StepKind::Break:
      SignalBreak();
      return true;
    case StepKind::Idle:
      break;
  }
  return false;
}

void TestPresent() { ++presents; }

// 0 gathers only what has already arrived: nothing, since scripted input arrives only
// when the program waits for it.
void TestWaitForInput(int milliseconds) {
  if (milliseconds == 0) return;
  // A wait without limit runs past idle steps until a key or a break comes; a positive wait takes
  // one step and returns even if it was idle. The empty check sits inside the loop because idle
  // steps can use up the script during a single wait.
  do {
    if (script.empty()) ScriptRanOut(milliseconds);
  } while (!DeliverStep() && milliseconds < 0);
}

// Keeps the count of presents made before the tone, so the list's size is also the number of
// tones.
void TestTone() { tonePresents.push_back(presents); }

void TestWritePlainText(std::string_view text) { plainOutput += text; }

void TestTakeScreen() {}

[[noreturn]] void TestExit(int exitCode) { throw ProgramExit{exitCode}; }

std::string TestExecutablePath() { return executablePath; }

void TestShowEditedFile(const std::string& fullPath) { editedFile = fullPath; }

constexpr DisplayBackend TestDisplay = {TestPresent, TestWaitForInput, TestTone, TestWritePlainText,
                                        TestTakeScreen};
constexpr HostBackend TestHost = {TestExit, TestExecutablePath, TestShowEditedFile};

}  // namespace

void InstallTestBackend() {
  InstallDisplayBackend(TestDisplay);
  InstallHostBackend(TestHost);
  script.clear();
  presents = 0;
  tonePresents.clear();
  plainOutput.clear();
  executablePath = "/nonexistent/mnemo";
  editedFile.clear();
}

void ScriptKey(KeyCode key) { script.push_back({StepKind::Key, key}); }

void ScriptKeys(std::initializer_list<KeyCode> keys) {
  for (KeyCode key : keys) ScriptKey(key);
}

void ScriptText(std::string_view text) {
  for (char character : text) ScriptKey(KeyOfCharacter(static_cast<uint8_t>(character)));
}

void ScriptPastedText(std::string_view text) {
  for (char character : text)
    script.push_back({StepKind::Key, KeyOfCharacter(static_cast<uint8_t>(character)), true});
}

void ScriptIdle(int cycles) {
  for (int cycle = 0; cycle < cycles; ++cycle) script.push_back({StepKind::Idle, 0});
}

void ScriptBreak() { script.push_back({StepKind::Break, 0}); }

int ScriptRemaining() { return static_cast<int>(script.size()); }

// Only ProgramExit is caught; TestScriptExhausted passes through to the test, which then fails
// with its message.
int RunUntilExit(void (*body)()) {
  try {
    body();
  } catch (const ProgramExit& exit) {
    return exit.exitCode;
  }
  return -1;
}

// Rows and columns count from 1 here, while the cell arrays count from 0.
std::string ScreenRowText(int row) {
  std::string text;
  for (const ScreenCell& cell : CurrentScreen().cells[row - 1]) {
    text += static_cast<char>(cell.character);
  }
  return text;
}

uint8_t ScreenCharacter(int column, int row) {
  return CurrentScreen().cells[row - 1][column - 1].character;
}

uint8_t ScreenAttribute(int column, int row) {
  return CurrentScreen().cells[row - 1][column - 1].attribute;
}

int ToneCount() { return static_cast<int>(tonePresents.size()); }

std::vector<int> TonePresentNumbers() { return tonePresents; }

int PresentCount() { return presents; }

std::string PlainOutput() { return plainOutput; }

void SetTestExecutablePath(const std::string& path) { executablePath = path; }

std::string ShownEditedFile() { return editedFile; }
