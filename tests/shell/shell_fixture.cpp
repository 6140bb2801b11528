/*
 * Gives each shell test its own scratch directory and makes the program believe that it runs from
 * there. SetUp resets the program's state before it sets the executable path, and
 * FindProgramDirectory must run after that for the table to be found. The store helpers copy the
 * entries as raw bytes, so a test can compare memory directly with the file.
 */
#include "shell_fixture.h"

#include <cerrno>
#include <cstring>

#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_backend.h"

void ShellTest::SetUp() {
  ResetProgramState();
  directory = MakeScratchDirectory("shell");
  ASSERT_NE(directory, "") << std::strerror(errno);
  SetTestExecutablePath(directory + "/mnemo");
}

// Tests may leave the directory read-only.
void ShellTest::TearDown() { RemoveScratchDirectory(directory); }

void ShellTest::WriteTable(const std::string& bytes) const { ASSERT_TRUE(WriteWholeFile(TablePath(), bytes)); }

void ShellTest::WriteAndLoadTable(const std::string& bytes) const {
  WriteTable(bytes);
  FindProgramDirectory();
  // -1 means that LoadTableFile returned instead of ending the program. When it fails, its message
  // stands on row 1, which is shown here.
  ASSERT_EQ(RunUntilExit(LoadTableFile), -1) << ScreenRowText(1);
}

std::set<std::string> ShellTest::DirectoryEntries() const { return NamesInDirectory(directory); }

std::string StoreImage() {
  return std::string(reinterpret_cast<const char*>(Store.entries), TableFileSize);
}

void SetStoreImage(const std::string& image) {
  // The image must hold at least TableFileSize bytes, since its length is not checked here.
  std::memcpy(Store.entries, image.data(), TableFileSize);
}

std::string NamesIn(const std::string& directory) {
  std::string joined;
  for (const std::string& name : NamesInDirectory(directory)) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}
