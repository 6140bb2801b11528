#pragma once
// The built mnemo-table run as a program in a fresh temporary directory, with helpers to lay
// out table files there and to look at what is left.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/table_patterns.h"
#include "tests/support/text_lines.h"

struct RunResult {
  int code;  // the exit code, or 128 and the signal that ended the program
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string directory = {};              // the working directory, empty for this one
  std::string input = {};                  // all of standard input
  std::string outputPath = {};             // standard output goes there; empty: it is captured
  std::vector<std::string> variables = {};  // NAME=VALUE set for the program
  bool readerGone = false;                 // standard output is a pipe no one reads any more
};

// Runs argv[0] (looked up on PATH when it holds no '/') and waits for it.
RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options);
// The tool under test, as the build made it.
std::string ToolPath();
// The shell line that limits the address space to kib KiB ("ulimit -v 65536"); the address
// sanitizer reserves more than any such limit, so under it "true", and only the ends and the
// messages are checked.
std::string MemoryLimitLine(int kib);

// Where an entry stands in the file: its index among the 576, by table number and opcode.
int EntryIndex(int table, int opcode);
// The table the clear command leaves, built here from the four prefixes.
std::string DefaultImage();
// image with the entry's 8 bytes replaced: the name padded with blanks, then the operands.
std::string WithEntry(std::string image, int table, int opcode, const std::string& name, unsigned char operands);
// The listing of the table in the first 4608 bytes, as the library writes it.
std::string ListingOf(const std::string& bytes);

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string PathOf(const std::string& name) const { return directory + "/" + name; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  // The whole file, or "<missing>".
  std::string ReadFile(const std::string& name) const;
  // Every name in the directory but "." and "..".
  std::set<std::string> Names() const;
  // The tool with these arguments, in the directory.
  RunResult Tool(const std::vector<std::string>& arguments, const std::string& input = "") const;

  std::string directory;
};
