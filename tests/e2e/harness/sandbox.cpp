/*
 * Gives a test a private directory with its own copy of the program and handles whole files there
 * as raw bytes. The constructor makes the directory, then any subdirectory, then the copy, and
 * returns at the first failure, so ready_ turns true only when every step worked. PathOf joins
 * names to directory_, which WriteFile, ReadFile and Launch build on, while the destructor removes
 * root_, the top of the tree.
 */
#include "harness/sandbox.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace e2e {

std::string ReadFileBytes(const std::string& path, bool* found) {
  std::ifstream in(path, std::ios::binary);
  // An empty file and one that cannot be opened both give an empty string; only found tells them
  // apart.
  if (found != nullptr) *found = static_cast<bool>(in);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out errors such as a full disk, which the stream's destructor would
  // swallow.
  return static_cast<bool>(out.flush());
}

std::string FreshDirectory(std::string_view prefix) {
  std::error_code error;
  std::string pattern =
      (std::filesystem::temp_directory_path(error) / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's in pattern, so pattern is the directory's path
  // from here on.
  if (error || mkdtemp(pattern.data()) == nullptr) return {};
  const std::string real = std::filesystem::canonical(pattern, error).string();
  return error ? pattern : real;
}

Sandbox::Sandbox(const std::string& program, std::string_view copyName,
                 std::string_view programDirectory) {
  std::error_code error;
  root_ = FreshDirectory("mnemo-e2e");
  if (root_.empty()) return;
  directory_ = root_;
  if (!programDirectory.empty()) {
    directory_ += "/" + std::string(programDirectory);
    std::filesystem::create_directories(directory_, error);
    if (error) return;
  }
  programPath_ = PathOf(copyName);
  std::filesystem::copy_file(program, programPath_, error);
  if (error) return;
  std::filesystem::permissions(programPath_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  ready_ = !error;
}

Sandbox::~Sandbox() {
  if (root_.empty()) return;
  std::error_code error;
  // A test may have taken permissions away; give them back so everything can go.
  for (const std::string& directory : {root_, directory_})
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(root_, error);
}

std::string Sandbox::PathOf(std::string_view name) const {
  return directory_ + "/" + std::string(name);
}

bool Sandbox::WriteFile(std::string_view name, std::string_view bytes) const {
  return WriteFileBytes(PathOf(name), bytes);
}

std::string Sandbox::ReadFile(std::string_view name, bool* found) const {
  return ReadFileBytes(PathOf(name), found);
}

LaunchOptions Sandbox::Launch() const {
  LaunchOptions options;
  options.program = programPath_;
  options.directory = directory_;
  return options;
}

}  // namespace e2e
