// The file a signal handler writes: prepared places tried in order, names never reused and
// never followed, the bytes whole with mode 0600.
#include "platform/system/signal_safe_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Bytes = "the session's tables";

class SignalSafeFileTest : public testing::Test {
 protected:
  void SetUp() override {
    root = MakeScratchDirectory("signal-safe");
    ASSERT_FALSE(root.empty());
    for (const char* place : {"beside", "temporary"}) fs::create_directory(root / place);
  }
  void TearDown() override {
    ClearSignalSafeFile(file);
    RemoveScratchDirectory(root);
  }
  std::string Path(const char* name) const { return (root / name).string(); }
  // The bare name of the file last written, without its directory.
  std::string Written() const { return file.createdName; }

  fs::path root;
  SignalSafeFile file;
};

TEST_F(SignalSafeFileTest, NumbersTheNamesBesideAndNeverWritesThroughALink) {
  ASSERT_TRUE(AddSignalSafePlace(file, Path("beside"), "t.rescue", FurtherNames::Numbered));
  // The link points to a file that does not exist. A plain creating open would follow it and
  // create victim, so a name held even by a dangling link must be passed over.
  fs::create_symlink(root / "victim", root / "beside" / "t.rescue.1");
  // The first write takes the plain name, the second finds .1 held by the link and goes on to .2,
  // and the third takes .3.
  for (const char* expected : {"t.rescue", "t.rescue.2", "t.rescue.3"}) {
    ASSERT_EQ(WriteSignalSafeFile(file, Bytes.data(), Bytes.size()), 0);
    EXPECT_EQ(Written(), expected);
    const fs::path written = root / "beside" / expected;
    EXPECT_EQ(ReadWholeFile(written), Bytes);
    struct stat facts;
    // lstat looks at the name itself, where stat would follow a link and report its target.
    ASSERT_EQ(lstat(written.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0600u & ~static_cast<unsigned>(umask(umask(0))));
  }
  EXPECT_FALSE(fs::exists(root / "victim"));
}

TEST_F(SignalSafeFileTest, GivesUniqueNamesInATemporaryDirectory) {
  ASSERT_TRUE(AddSignalSafePlace(file, Path("temporary"), "t.rescue.", FurtherNames::Unique));
  std::set<std::string> names;
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(WriteSignalSafeFile(file, Bytes.data(), Bytes.size()), 0);
    const std::string name = Written();
    // The prefix has 9 characters and the unique part 6, so the name has 15. The substr(9) below
    // picks out that unique part.
    ASSERT_EQ(name.size(), std::string("t.rescue.XXXXXX").size()) << name;
    EXPECT_TRUE(name.starts_with("t.rescue.")) << name;
    for (const char letter : name.substr(9)) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(letter))) << name;
    EXPECT_EQ(ReadWholeFile(root / "temporary" / name), Bytes);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 3u);
}

// A place that takes no new file (its directory removed, every name taken) hands over to
// the next one.
TEST_F(SignalSafeFileTest, TriesTheNextPlaceWhenOneFails) {
  fs::create_directory(root / "gone");
  ASSERT_TRUE(AddSignalSafePlace(file, Path("gone"), "t.rescue", FurtherNames::Numbered));
  ASSERT_TRUE(AddSignalSafePlace(file, Path("beside"), "t.rescue", FurtherNames::Numbered));
  ASSERT_TRUE(AddSignalSafePlace(file, Path("temporary"), "t.rescue.", FurtherNames::Unique));
  // The directory has to exist while it is added, since a missing one is refused, and be gone
  // before the write.
  fs::remove(root / "gone");
  std::ofstream(root / "beside" / "t.rescue") << "taken";
  // Together with the plain name this takes 100 names, up to t.rescue.99, after which the numbered
  // place gives up.
  for (int number = 1; number < 100; ++number)
    std::ofstream(root / "beside" / ("t.rescue." + std::to_string(number))) << "taken";
  // The result is the index of the place that took the file, in the order they were added: gone is
  // 0, beside 1 and temporary 2. When none takes it the result is -1.
  ASSERT_EQ(WriteSignalSafeFile(file, Bytes.data(), Bytes.size()), 2);
  EXPECT_EQ(ReadWholeFile(root / "temporary" / Written()), Bytes);
  EXPECT_EQ(ReadWholeFile(root / "beside" / "t.rescue"), "taken");
  EXPECT_EQ(ReadWholeFile(root / "beside" / "t.rescue.99"), "taken");
  fs::remove_all(root / "temporary");
  EXPECT_EQ(WriteSignalSafeFile(file, Bytes.data(), Bytes.size()), -1);
}

TEST_F(SignalSafeFileTest, AddsOnlyDirectoriesNotYetAddedAndNamesThatFit) {
  std::ofstream(root / "plain") << "x";
  EXPECT_FALSE(AddSignalSafePlace(file, Path("missing"), "t.rescue", FurtherNames::Numbered));
  EXPECT_FALSE(AddSignalSafePlace(file, Path("plain"), "t.rescue", FurtherNames::Numbered));
  // 300 bytes is more than the 255 that common file systems allow for one name.
  EXPECT_FALSE(AddSignalSafePlace(file, Path("beside"), std::string(300, 'n'), FurtherNames::Numbered));
  EXPECT_FALSE(AddSignalSafePlace(file, Path("beside"), "", FurtherNames::Numbered));
  EXPECT_EQ(file.count, 0);
  EXPECT_EQ(WriteSignalSafeFile(file, Bytes.data(), Bytes.size()), -1);
  EXPECT_TRUE(AddSignalSafePlace(file, Path("beside"), "t.rescue", FurtherNames::Numbered));
  // The same directory by another path.
  EXPECT_FALSE(AddSignalSafePlace(file, Path("beside") + "/.", "other", FurtherNames::Numbered));
  // The same directory goes in a second time because its further names are Unique. The attempt
  // refused above was Numbered like the first, although its base name was different.
  EXPECT_TRUE(AddSignalSafePlace(file, Path("beside"), "t.rescue.", FurtherNames::Unique));
  EXPECT_EQ(file.count, 2);
}

}  // namespace
