#pragma once
// The test backend: a scripted keyboard and the emulated screen in memory, so that tests can
// drive any procedure or the whole program and read the screen, the cursor and the tones.
// Running past the end of the script throws TestScriptExhausted at once; ending the program
// throws ProgramExit. Only tests link these.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated_pc/keyboard.h"

struct ProgramExit {
  int exitCode;
};

struct TestScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Installs the scripted display and host and empties the script, the tones and the output;
// tests call ResetProgramState (program_state.h), which does this and resets the rest.
void InstallTestBackend();

void ScriptKey(KeyCode key);
void ScriptKeys(std::initializer_list<KeyCode> keys);
// Each character as typed on a US keyboard (scan code and character).
void ScriptText(std::string_view text);
// Each character as a paste types it, the whole text arriving at once.
void ScriptPastedText(std::string_view text);
// One polling cycle with no key (for key hooks).
void ScriptIdle(int cycles = 1);
// Ctrl-Break arrives.
void ScriptBreak();
// How many scripted steps are still unread.
int ScriptRemaining();

// Runs body until the program ends; returns the exit code, or -1 when body returned.
int RunUntilExit(void (*body)());

// The screen as the program left it: a row's 80 character bytes, a cell's attribute.
std::string ScreenRowText(int row);
uint8_t ScreenCharacter(int column, int row);
uint8_t ScreenAttribute(int column, int row);

// Tones sounded so far, and for each the number of the present (flush) before it.
int ToneCount();
std::vector<int> TonePresentNumbers();
int PresentCount();

// Console text written before the first clear of the screen, as the terminal gets it.
std::string PlainOutput();

// The path the program believes it runs from.
void SetTestExecutablePath(const std::string& path);

// The full path of the edited file as the display was given it; empty when none was.
std::string ShownEditedFile();
