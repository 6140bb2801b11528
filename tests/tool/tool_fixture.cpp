/*
 * Runs programs for the tests and builds the table images they work on. RunProgram puts the input
 * in a temporary file, forks, lets StartChild redirect and exec, then waits and reads output and
 * errors back from two more temporary files. ToolTest gives each test a scratch directory, and
 * Tool runs the built tool inside it, so plain file names resolve there. The images follow the
 * layout in Parts, which DefaultImage and EntryIndex share.
 */
#include "tool_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "table/listing.h"
#include "tests/support/file_contents.h"
#include "tests/support/scratch_directory.h"

namespace {

struct TablePart {
  const char* prefix;
  int entries;
  int firstOpcode;
};

// 576 entries of 8 bytes make 4608. Being constexpr, this is ready before the images that test
// files build at start-up. DefaultImage needs prefixes of four characters: with two hex digits and
// a space they fill the seven of a name.
constexpr TablePart Parts[] = {{"***_", 256, 0x00}, {"LYC_", 128, 0x00}, {"Std_", 64, 0x00}, {"FP__", 128, 0x80}};

std::string WholeStream(std::FILE* stream) {
  std::string bytes;
  std::rewind(stream);
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) bytes.append(chunk, got);
  std::fclose(stream);
  return bytes;
}

// Runs in the child and never returns: 125 means a failed redirection, 126 a failed chdir, 127 a
// failed exec. _exit leaves the stdio buffers copied from the parent unflushed.
[[noreturn]] void StartChild(const std::vector<std::string>& argv, const RunOptions& options, int in, int out, int err) {
  if (!options.outputPath.empty()) out = open(options.outputPath.c_str(), O_WRONLY);
  int pipeEnds[2];
  if (options.readerGone && pipe(pipeEnds) == 0) {
    // With its only reader closed, a write to this pipe raises SIGPIPE or fails with EPIPE.
    close(pipeEnds[0]);
    out = pipeEnds[1];
  }
  if (out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(125);
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
  for (const std::string& variable : options.variables) putenv(const_cast<char*>(variable.c_str()));
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  execvp(arguments[0], arguments.data());
  _exit(127);
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (in == nullptr || out == nullptr || err == nullptr) return {-1, "", std::strerror(errno)};
  std::fwrite(options.input.data(), 1, options.input.size(), in);
  // The child reads the descriptor, not the stream, so the bytes must be in the file and the
  // shared offset at 0 before the fork.
  std::fflush(in);
  std::rewind(in);
  const pid_t child = fork();
  if (child == 0) StartChild(argv, options, fileno(in), fileno(out), fileno(err));
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::fclose(in);
  // A child killed by a signal gives 128 plus its number, so SIGPIPE, 13, gives 141.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return {code, WholeStream(out), WholeStream(err)};
}

std::string ToolPath() { return MNEMO_TABLE_TOOL; }

std::string MemoryLimitLine(int kib) {
#if defined(__SANITIZE_ADDRESS__)
  (void)kib;
  return "true";
#else
  return "ulimit -v " + std::to_string(kib);
#endif
}

// Tables count from 1: 4:80 is 0x80 - 0x80 + 256 + 128 + 64 = 448.
int EntryIndex(int table, int opcode) {
  int index = opcode - Parts[table - 1].firstOpcode;
  for (int part = 0; part < table - 1; ++part) index += Parts[part].entries;
  return index;
}

std::string DefaultImage() {
  std::string image;
  for (const TablePart& part : Parts) {
    for (int index = 0; index < part.entries; ++index) {
      char entry[16];
      std::snprintf(entry, sizeof entry, "%s%02X ", part.prefix, index + part.firstOpcode);
      image += std::string(entry, 7) + '\0';
    }
  }
  return image;
}

// The name is padded or cut to 7 characters. JMP with 0x78 at 1:05 replaces bytes 40 to 47 of the
// copy.
std::string WithEntry(std::string image, int table, int opcode, const std::string& name, unsigned char operands) {
  std::string entry = name;
  entry.resize(7, ' ');
  image.replace(static_cast<std::size_t>(EntryIndex(table, opcode)) * 8, 8, entry + static_cast<char>(operands));
  return image;
}

std::string ListingOf(const std::string& bytes) {
  TableImage image;
  std::memcpy(&image, bytes.data(), sizeof image);
  return DumpListing(image);
}

void ToolTest::SetUp() {
  directory = MakeScratchDirectory("tool");
  ASSERT_NE(directory, "") << std::strerror(errno);
  ASSERT_EQ(access(ToolPath().c_str(), X_OK), 0) << ToolPath() << " is not built";
}

void ToolTest::TearDown() { RemoveScratchDirectory(directory); }

// A failed assertion leaves only this helper; the test that called it goes on.
void ToolTest::WriteFile(const std::string& name, const std::string& bytes) const {
  ASSERT_TRUE(WriteWholeFile(PathOf(name), bytes)) << PathOf(name);
}

std::string ToolTest::ReadFile(const std::string& name) const { return ReadWholeFile(PathOf(name)); }

std::set<std::string> ToolTest::Names() const { return NamesInDirectory(directory); }

RunResult ToolTest::Tool(const std::vector<std::string>& arguments, const std::string& input) const {
  std::vector<std::string> argv = {ToolPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, {.directory = directory, .input = input});
}
