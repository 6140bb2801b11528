// LoadTableFile on files of any size and content, and on a missing file, a directory in
// its place and a symbolic link: either the table is loaded (the first 4608 bytes, byte for
// byte) or the right message stands and the program ends with the file error code.
//
// Input: byte 0 the shape of the file (low 3 bits: 0-4 a plain file, 5 none, 6 a directory,
// 7 a link to a plain file), bytes 1-2 the size (modulo 9217), then the content, repeated
// to fill the size (zeros when there is none).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz/fuzz_sandbox.h"
#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

constexpr int LargestSize = 2 * TableFileSize;


void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) std::abort();
}

std::set<int> OpenDescriptors() {
  std::set<int> descriptors;
  DIR* directory = opendir("/proc/self/fd");
  if (directory == nullptr) std::abort();
  const int own = dirfd(directory);
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    const int descriptor = std::atoi(entry->d_name);
    if (descriptor != own) descriptors.insert(descriptor);
  }
  closedir(directory);
  return descriptors;
}

void Load() {
  FindProgramDirectory();
  LoadTableFile();
}

[[noreturn]] void Fail(const char* what, std::size_t fileSize, int exitCode, const std::string& output) {
  std::fprintf(stderr, "table loader: %s (size %zu, exit %d, output \"%s\")\n", what, fileSize,
               exitCode, output.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int fileShape = data[0] & 7;
  const std::size_t fileSize = static_cast<std::size_t>(data[1] | data[2] << 8) % (LargestSize + 1);
  std::string bytes(fileSize, '\0');
  if (size > 3) {
    for (std::size_t index = 0; index < fileSize; ++index) bytes[index] = static_cast<char>(data[3 + index % (size - 3)]);
  }

  const std::string& directory = FuzzSandboxDirectory("mnemo-loader");
  const std::string table = directory + "/mnemo.tbl";
  const std::string target = directory + "/target.tbl";
  std::error_code ignored;
  std::filesystem::remove_all(table, ignored);
  std::filesystem::remove(target, ignored);
  const bool present = fileShape != 5 && fileShape != 6;
  if (fileShape <= 4) WriteBytes(table, bytes);
  if (fileShape == 6 && mkdir(table.c_str(), 0700) != 0) std::abort();
  if (fileShape == 7) {
    WriteBytes(target, bytes);
    if (symlink("target.tbl", table.c_str()) != 0) std::abort();
  }

  ResetProgramState();
  SetTestExecutablePath(directory + "/mnemo");
  std::memset(Store.entries, 0xA5, sizeof Store.entries);
  const std::set<int> openBefore = OpenDescriptors();
  const int exitCode = RunUntilExit(Load);
  const std::string output = PlainOutput();
  const bool whole = present && fileSize >= TableFileSize;
  if (whole) {
    if (exitCode != -1) Fail("a whole file was refused", fileSize, exitCode, output);
    if (std::memcmp(Store.entries, bytes.data(), TableFileSize) != 0) Fail("the store differs from the file", fileSize, exitCode, output);
    if (!output.empty()) Fail("a message after a good load", fileSize, exitCode, output);
  } else {
    // The message names the file read: for a link, the file it ends at.
    const std::string named = fileShape == 7 ? target : TableFilePath();
    const std::string expected = std::string(present ? "Error reading file " : "Can't open file ") + named;
    if (exitCode != FileErrorExitCode) Fail("wrong exit code", fileSize, exitCode, output);
    if (output != expected) Fail("wrong message", fileSize, exitCode, output);
  }
  // A good load keeps the table pinned (its directory and file open) until the session
  // ends; the reset ends it here, and then nothing may stay open. A failed load leaves its
  // file for the end of the process to release, which is played out.
  ResetProgramState();
  int leftOpen = 0;
  for (int descriptor : OpenDescriptors()) {
    if (openBefore.count(descriptor) == 0) {
      ++leftOpen;
      close(descriptor);
    }
  }
  if (whole && leftOpen != 0) Fail("a file stays open after the pinned table is released", fileSize, exitCode, output);
  // The loader only reads: the file is as it was.
  if (present) {
    std::ifstream file(table, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (after != bytes) Fail("the file changed", fileSize, exitCode, output);
  }
  return 0;
}
