// The whole program under the test backend, driven by arbitrary keys: the menu, every
// table, moves, clears, renames, prompts and the save question. It must end only in the
// ordinary ways, and the table file must be either as it was or exactly the tables in
// memory after a save, with nothing else left in its directory.
//
// Input: 16 bytes repeated to fill the table file (names, operand kinds 0-15), then key
// steps: a byte below 0xF0 picks a key from the list below; 0xF0-0xFD a raw key from the
// next two bytes; 0xFE an idle cycle; 0xFF Ctrl-Break.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_sandbox.h"
#include "platform/emulated_pc/key_codes.h"
#include "shell/program.h"
#include "table/table_store.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

const KeyCode Keys[] = {
    KeyOfCharacter('0'), KeyOfCharacter('1'), KeyOfCharacter('2'), KeyOfCharacter('3'),
    KeyOfCharacter('4'), KeyOfCharacter('5'), KeyOfCharacter('-'), KeyOfCharacter('$'),
    KeyEnter, KeyKeypadEnter, KeyEsc, KeyBackspace, KeyUp, KeyDown, KeyLeft, KeyRight,
    KeyHome, KeyEnd, KeyPageUp, KeyPageDown, KeyInsert, KeyDelete, KeyCtrlRight, KeyCtrlHome,
    KeyAltE, KeyAltR, KeyAltX, KeyTab, 0x4B00, 0x4D00, 0x4700, 0x4F00,
    KeyOfCharacter('c'), KeyOfCharacter('C'), KeyOfCharacter('e'), KeyOfCharacter('E'),
    KeyOfCharacter('y'), KeyOfCharacter('Y'), KeyOfCharacter('n'), KeyOfCharacter('N'),
    KeyOfCharacter('b'), KeyOfCharacter('d'), KeyOfCharacter('w'), KeyOfCharacter('i'),
    KeyOfCharacter('s'), KeyOfCharacter('r'), KeyOfCharacter('+'), KeyOfCharacter(' '),
    KeyOfCharacter('x'), KeyOfCharacter('L'), KeyOfCharacter('\''), KeyOfCharacter('"'),
};
constexpr std::size_t KeyCount = sizeof Keys / sizeof Keys[0];


std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void Run() { RunProgram(); }

[[noreturn]] void Fail(const char* what, int exitCode) {
  std::fprintf(stderr, "program: %s (exit %d)\n", what, exitCode);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  constexpr std::size_t PatternSize = 16;
  if (size < PatternSize) return 0;
  std::string image(TableFileSize, '\0');
  for (int index = 0; index < TableFileSize; ++index) image[index] = static_cast<char>(data[index % PatternSize]);

  const std::string& directory = FuzzSandboxDirectory("mnemo-program");
  const std::string table = directory + "/mnemo.tbl";
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  {
    std::ofstream file(table, std::ios::binary);
    file.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!file) std::abort();
  }

  ResetProgramState();
  SetTestExecutablePath(directory + "/mnemo");
  for (std::size_t position = PatternSize; position < size;) {
    const uint8_t step = data[position++];
    if (step < 0xF0) {
      ScriptKey(Keys[step % KeyCount]);
    } else if (step < 0xFE) {
      const uint8_t high = position < size ? data[position++] : 0;
      const uint8_t low = position < size ? data[position++] : 0;
      ScriptKey(static_cast<KeyCode>(high << 8 | low));
    } else if (step == 0xFE) {
      ScriptIdle();
    } else {
      ScriptBreak();
    }
  }

  int exitCode = -1;
  bool ranOut = false;
  try {
    exitCode = RunUntilExit(Run);
  } catch (const TestScriptExhausted&) {
    ranOut = true;
  }
  if (!ranOut && exitCode != 0 && exitCode != 255) Fail("an end other than leaving or Ctrl-Break", exitCode);

  // Only a save changes the file, and then to exactly the tables in memory.
  const std::string after = ReadAll(table);
  const bool saved = after != image;
  if (saved && (after.size() != TableFileSize || std::memcmp(after.data(), Store.entries, TableFileSize) != 0))
    Fail("the file is neither the old one nor the tables in memory", exitCode);
  if (saved && (ranOut || exitCode != 0)) Fail("the file changed without an ordinary end", exitCode);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    (void)entry;
    ++files;
  }
  if (files != 1) Fail("files left beside the table", exitCode);
  return 0;
}
