/*
 * Makes one temporary directory on the first call, returns the same path afterwards, and deletes
 * it with its contents at normal exit.
 */
#include "fuzz/fuzz_sandbox.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace {

const std::string* sandbox = nullptr;

void RemoveSandbox() {
  std::error_code ignored;
  std::filesystem::remove_all(*sandbox, ignored);
}

}  // namespace

// Never freed, so that it outlives the exit handler.
const std::string& FuzzSandboxDirectory(const char* prefix) {
  // Later calls ignore their prefix.
  if (sandbox == nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    sandbox = new std::string(pattern);
    std::atexit(RemoveSandbox);
  }
  return *sandbox;
}
