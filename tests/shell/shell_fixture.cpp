#include "shell_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/program_table.h"
#include "table/table_store.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

constexpr uid_t NobodyId = 65534;

}  // namespace

void ShellTest::SetUp() {
  ResetProgramState();
  char name[] = "/tmp/mnemo-shell-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr) << std::strerror(errno);
  directory = name;
  SetTestExecutablePath(directory + "/mnemo");
}

void ShellTest::TearDown() {
  // Tests may leave the directory read-only.
  std::error_code ignored;
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(directory, ignored);
}

void ShellTest::WriteTable(const std::string& bytes) const {
  std::ofstream file(TablePath(), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

void ShellTest::WriteAndLoadTable(const std::string& bytes) const {
  WriteTable(bytes);
  FindProgramDirectory();
  ASSERT_EQ(RunUntilExit(LoadTableFile), -1) << ScreenRowText(1);
}

std::set<std::string> ShellTest::DirectoryEntries() const {
  std::set<std::string> names;
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) return names;
  while (const dirent* entry = readdir(handle)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(handle);
  return names;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<missing>";
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string StoreImage() {
  return std::string(reinterpret_cast<const char*>(Store.entries), TableFileSize);
}

void SetStoreImage(const std::string& image) {
  std::memcpy(Store.entries, image.data(), TableFileSize);
}

std::string NamesIn(const std::string& directory) {
  std::string joined;
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) return "<unreadable>";
  std::set<std::string> names;
  while (const dirent* entry = readdir(handle)) names.insert(entry->d_name);
  closedir(handle);
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    joined += (joined.empty() ? "" : " ") + name;
  }
  return joined;
}

std::string InChild(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return "no-pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const std::string report = body();
    if (write(channel[1], report.data(), report.size()) < 0) _exit(2);
    _exit(0);
  }
  close(channel[1]);
  std::string report;
  char buffer[512];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(got));
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return report;
}

std::string InUnprivilegedChild(const std::function<std::string()>& body) {
  return InChild([&body] {
    if (geteuid() == 0 && (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)) return std::string("no-privilege-drop");
    return body();
  });
}
