// The edited file as the display is told it: its full path, links followed.
#include "platform/system/host.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_state.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_backend.h"

namespace {

namespace fs = std::filesystem;

class EditedFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    const std::string made = MakeScratchDirectory("edited");
    ASSERT_NE(made, "");
    // The expected paths are compared letter by letter, so links in the scratch directory's own
    // path are resolved first; otherwise a correct answer could differ from them.
    directory = fs::canonical(made).string();
    fs::create_directories(directory + "/data");
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(directory + "/data/real.tbl") << "table";
    workingDirectory = fs::current_path();
  }
  void TearDown() override {
    // The working directory belongs to the whole process. It is put back before the removal, so
    // later tests do not start in a directory that is gone.
    fs::current_path(workingDirectory);
    RemoveScratchDirectory(directory);
  }
  void Link(const std::string& name, const std::string& target) const {
    fs::create_symlink(target, directory + "/" + name);
  }

  std::string directory;
  fs::path workingDirectory;
};

TEST_F(EditedFileTest, AFileIsNamedByItsPath) {
  ShowEditedFile(directory + "/data/real.tbl");
  EXPECT_EQ(ShownEditedFile(), directory + "/data/real.tbl");
}

TEST_F(EditedFileTest, ALinkIsFollowedToItsFile) {
  // Two links in a row, both with relative targets, which are taken from the link's own directory
  // and not from the working directory.
  Link("mnemo.tbl", "step.tbl");
  Link("step.tbl", "data/real.tbl");
  ShowEditedFile(directory + "/mnemo.tbl");
  EXPECT_EQ(ShownEditedFile(), directory + "/data/real.tbl");
}

TEST_F(EditedFileTest, ARelativePathIsMadeAbsolute) {
  Link("mnemo.tbl", "data/real.tbl");
  // Makes the bare name below resolve inside the scratch directory.
  fs::current_path(directory);
  ShowEditedFile("mnemo.tbl");
  EXPECT_EQ(ShownEditedFile(), directory + "/data/real.tbl");
}

// A loop of links cannot be followed: the path as it was given, still made absolute.
TEST_F(EditedFileTest, ALoopOfLinksKeepsThePath) {
  // Each link names the other, so resolving never reaches a file.
  Link("mnemo.tbl", "other.tbl");
  Link("other.tbl", "mnemo.tbl");
  fs::current_path(directory);
  ShowEditedFile("mnemo.tbl");
  EXPECT_EQ(ShownEditedFile(), directory + "/mnemo.tbl");
}

}  // namespace
