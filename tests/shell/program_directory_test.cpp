// The program's directory, where the editor finds its table, from its own path.
#include <gtest/gtest.h>

#include <string>

#include "shell/program_table.h"
#include "tests/support/program_state.h"
#include "tests/support/test_backend.h"

namespace {

struct DirectoryCase {
  const char* executable;
  const char* directory;
};

class ProgramDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

// The expected directory keeps its trailing slash, because TableFilePath puts the file name
// straight after it: "/usr/local/bin/" gives "/usr/local/bin/mnemo.tbl", and an empty directory
// gives the bare "mnemo.tbl".
TEST_P(ProgramDirectoryTest, DirectoryIsThePathUpToItsLastSlash) {
  ResetProgramState();
  SetTestExecutablePath(GetParam().executable);
  // A leftover value shows that the directory is overwritten even when the path holds no slash and
  // the result is empty.
  ProgramDirectory = "stale/";
  FindProgramDirectory();
  EXPECT_EQ(ProgramDirectory, GetParam().directory);
  EXPECT_EQ(TableFilePath(), std::string(GetParam().directory) + "mnemo.tbl");
}

// Only the forward slash separates: the colon in "/a:b/c d/" is an ordinary character, and the
// backslashes of "C:\\TOOLS\\MNEMO.EXE" leave the directory empty.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramDirectoryTest,
    ::testing::Values(
        DirectoryCase{"/usr/local/bin/mnemo", "/usr/local/bin/"}, DirectoryCase{"/mnemo", "/"},
        DirectoryCase{"mnemo", ""}, DirectoryCase{"", ""}, DirectoryCase{"tools/x/mnemo", "tools/x/"},
        DirectoryCase{"/a:b/c d/mnemo", "/a:b/c d/"}, DirectoryCase{"C:\\TOOLS\\MNEMO.EXE", ""},
        DirectoryCase{"/dir/", "/dir/"},
        // Longer than the 67 characters a DOS directory could hold: kept whole.
        DirectoryCase{"/a-directory-name-that-is-long/another-directory-name-that-is-longer/still-more/mnemo",
                      "/a-directory-name-that-is-long/another-directory-name-that-is-longer/still-more/"}));

}  // namespace
