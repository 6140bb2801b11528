// The save at its own level: the pinned file replaced by a new one renamed over it, or
// written in place and undone, with a fault injected at each system call it makes. Every
// case looks at every file left in the directory.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "file_faults.h"
#include "file_layout.h"
#include "platform/system/files.h"
#include "platform/system/pinned_file.h"
#include "tests/support/file_contents.h"
#include "tests/support/scratch_directory.h"

namespace {

// The shape decides which way the save takes. A single name allows a new file to be renamed over
// it; a second hard link calls for writing in place, since a rename would leave the other name
// with the old bytes. The attribute gives the save something to copy, so that Fsetxattr is
// reached, and the longer file makes a cut necessary after the write.
enum class Shape { Single, HardLinked, WithAttribute, HardLinkedLonger };

struct SaveCase {
  const char* name;
  Shape shape;
  // Occurrences count from the start of the save, because the faults are installed after the file
  // is laid out and pinned.
  std::vector<FileFault> faults;
  FileStep step;  // what the save says
  // 0 when the save succeeds by either way; a fault that was got round by going in place is not
  // reported.
  int error;
  // Every entry is listed, so a temporary file left behind would show up as ".t.tbl.*" and fail
  // the comparison.
  const char* files;  // the directory afterwards
};

// The test framework finds this by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const SaveCase& shape, std::ostream* out) { *out << shape.name; }

using enum FileCall;

// Each row's occurrence numbers run through the whole save, both ways included. In
// WriteWithoutRoomGoesInPlace, Pwrite 1 fails on the new file and the write in place is a later
// call, which passes; in InPlaceAfterARefusalFailsAndIsUndone no new file was opened, so Pwrite 1
// is already the write in place. On the atomic way Openat 2 and Fsync 2 belong to the directory,
// after the rename, hence Unconfirmed with the new bytes there. An occurrence of 0 strikes the
// undo too: with all flushes failing, the old bytes are back but the result is still Damaged.
const SaveCase SaveCases[] = {
    // The atomic way and each step of it.
    {"Replaced", Shape::Single, {}, FileStep::None, 0, "t.tbl=new(new node)"},
    {"NewFileRefusedGoesInPlace", Shape::Single, {{Openat, 1, EACCES}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"NewFileNotPermittedGoesInPlace", Shape::Single, {{Openat, 1, EPERM}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"NoRoomForANewFileGoesInPlace", Shape::Single, {{Openat, 1, ENOSPC}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"NoQuotaForANewFileGoesInPlace", Shape::Single, {{Openat, 1, EDQUOT}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"NewFileIoErrorFails", Shape::Single, {{Openat, 1, EIO}}, FileStep::Write, EIO, "t.tbl=old(same node)"},
    {"NewFileOnAReadOnlySystemFails", Shape::Single, {{Openat, 1, EROFS}}, FileStep::Write, EROFS, "t.tbl=old(same node)"},
    {"AttributeNotTakenGoesInPlace", Shape::WithAttribute, {{Fsetxattr, 1, EPERM}}, FileStep::None, 0,
     "t.tbl=new(same node)"},
    {"AttributeIoErrorFails", Shape::WithAttribute, {{Fsetxattr, 1, EIO}}, FileStep::Write, EIO, "t.tbl=old(same node)"},
    {"WriteWithoutRoomGoesInPlace", Shape::Single, {{Pwrite, 1, ENOSPC}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"WriteOverQuotaGoesInPlace", Shape::Single, {{Pwrite, 1, EDQUOT}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"WriteIoErrorFails", Shape::Single, {{Pwrite, 1, EIO}}, FileStep::Write, EIO, "t.tbl=old(same node)"},
    {"ShortWriteThenIoErrorFails", Shape::Single, {{Pwrite, 1, ShortWrite}, {Pwrite, 2, EIO}}, FileStep::Write, EIO,
     "t.tbl=old(same node)"},
    {"BitsNotGivenGoInPlace", Shape::Single, {{Fchmod, 1, EPERM}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"BitsIoErrorFails", Shape::Single, {{Fchmod, 1, EIO}}, FileStep::Write, EIO, "t.tbl=old(same node)"},
    {"FlushIoErrorFails", Shape::Single, {{Fsync, 1, EIO}}, FileStep::Write, EIO, "t.tbl=old(same node)"},
    {"FlushWithoutRoomGoesInPlace", Shape::Single, {{Fsync, 1, ENOSPC}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"CloseAfterAGoodFlushIsNoFailure", Shape::Single, {{Close, 1, EIO}}, FileStep::None, 0, "t.tbl=new(new node)"},
    {"RenameIoErrorFails", Shape::Single, {{Renameat, 1, EIO}}, FileStep::Write, EIO, "t.tbl=old(same node)"},
    {"RenameRefusedGoesInPlace", Shape::Single, {{Renameat, 1, EACCES}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"RenameNotPermittedGoesInPlace", Shape::Single, {{Renameat, 1, EPERM}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"RenameOfAMountPointGoesInPlace", Shape::Single, {{Renameat, 1, EBUSY}}, FileStep::None, 0, "t.tbl=new(same node)"},
    {"DirectoryNotOpenedIsUnconfirmed", Shape::Single, {{Openat, 2, EACCES}}, FileStep::Unconfirmed, EACCES,
     "t.tbl=new(new node)"},
    {"DirectoryFlushIoErrorIsUnconfirmed", Shape::Single, {{Fsync, 2, EIO}}, FileStep::Unconfirmed, EIO,
     "t.tbl=new(new node)"},
    {"DirectoryFlushUnsupportedIsNoFailure", Shape::Single, {{Fsync, 2, EINVAL}}, FileStep::None, 0,
     "t.tbl=new(new node)"},
    {"DirectoryCloseAfterItsFlushIsNoFailure", Shape::Single, {{Close, 2, EIO}}, FileStep::None, 0,
     "t.tbl=new(new node)"},
    // In place, for a file whose other names must see the new bytes, and its undo.
    {"InPlace", Shape::HardLinked, {}, FileStep::None, 0, "t.tbl=new(same node) u.tbl=new"},
    {"InPlaceCutsALongerFile", Shape::HardLinkedLonger, {}, FileStep::None, 0, "t.tbl=new(same node) u.tbl=new"},
    {"InPlaceReopenFails", Shape::HardLinked, {{Open, 1, EIO}}, FileStep::Open, EIO, "t.tbl=old(same node) u.tbl=old"},
    {"InPlaceLookAfterTheReopenFailsAsAnIoError", Shape::HardLinked, {{Fstat, 1, EIO}}, FileStep::Open, EIO,
     "t.tbl=old(same node) u.tbl=old"},
    {"InPlaceWriteFailsAndIsUndone", Shape::HardLinked, {{Pwrite, 1, EIO}}, FileStep::Write, EIO,
     "t.tbl=old(same node) u.tbl=old"},
    {"InPlaceShortWriteIsUndone", Shape::HardLinked, {{Pwrite, 1, ShortWrite}, {Pwrite, 2, EIO}}, FileStep::Write, EIO,
     "t.tbl=old(same node) u.tbl=old"},
    {"InPlaceFlushFailsAndIsUndone", Shape::HardLinked, {{Fsync, 1, EIO}}, FileStep::Write, EIO,
     "t.tbl=old(same node) u.tbl=old"},
    {"InPlaceCutFailsAndIsUndone", Shape::HardLinkedLonger, {{Ftruncate, 1, EIO}}, FileStep::Write, EIO,
     "t.tbl=longer(same node) u.tbl=longer"},
    {"InPlaceUndoFailsMayBeDamaged", Shape::HardLinked, {{Pwrite, 1, ShortWrite}, {Pwrite, 0, EIO}},
     FileStep::Damaged, EIO, "t.tbl=mixed(same node) u.tbl=mixed"},
    {"InPlaceUndoNotFlushedMayBeDamaged", Shape::HardLinked, {{Fsync, 0, EIO}}, FileStep::Damaged, EIO,
     "t.tbl=old(same node) u.tbl=old"},
    {"InPlaceCloseAfterAGoodFlushIsNoFailure", Shape::HardLinked, {{Close, 1, EIO}}, FileStep::None, 0,
     "t.tbl=new(same node) u.tbl=new"},
    // A fault of the atomic way sends a file without other names in place, which may fail too.
    {"InPlaceAfterARefusalFailsAndIsUndone", Shape::Single, {{Openat, 1, EACCES}, {Pwrite, 1, EIO}}, FileStep::Write,
     EIO, "t.tbl=old(same node)"},
};

// Gives each test its own scratch directory, the table's path in it and a pin. LayOut is a
// separate step, since the cases differ in shape and the creation tests need the directory empty.
class FileLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    directory = MakeScratchDirectory("file-layer");
    ASSERT_FALSE(directory.empty());
    table = directory + "/t.tbl";
  }
  void TearDown() override {
    // Runs for the creation tests too, which never pin anything, so releasing a PinnedFile in its
    // initial state has to work.
    ReleasePin(pin);
    RemoveScratchDirectory(directory);
  }
  // Lays the table out and pins it; its node, to tell a write in place.
  ino_t LayOut(Shape shape) {
    // The longer shape is hard linked as well, so it goes through both the content choice and the
    // link below.
    const bool longer = shape == Shape::HardLinkedLonger;
    // EXPECT and not ASSERT here and below, because a fatal assertion can be used only in a
    // function returning void.
    EXPECT_TRUE(WriteWholeFile(table, longer ? LongerOldBytes() : OldBytes()));
    if (shape == Shape::HardLinked || longer) {
      // The second name is made before the pin, so the file already has two links when it is
      // pinned.
      EXPECT_EQ(link(table.c_str(), (directory + "/u.tbl").c_str()), 0);
    }
    if (shape == Shape::WithAttribute) {
      // 3 is the length of "lab" without its ending zero. The scratch directory's file system must
      // accept user attributes, or the attribute cases fail here.
      EXPECT_EQ(setxattr(table.c_str(), "user.origin", "lab", 3, 0), 0);
    }
    EXPECT_TRUE(PinFile(table, pin, false).Ok());
    struct stat status;
    EXPECT_EQ(stat(table.c_str(), &status), 0);
    // The node number is taken before the save: the same number afterwards means a write in place,
    // a different one a file renamed over the name.
    return status.st_ino;
  }
  std::string Files(ino_t node) const { return DescribeDirectory(directory, "t.tbl", node); }

  std::string directory;
  std::string table;
  PinnedFile pin;
};

class SaveCaseTest : public FileLayerTest, public testing::WithParamInterface<SaveCase> {};

// Checks the reported step, the error and the directory together, since a right error with wrong
// bytes on disk would be as bad as the reverse.
TEST_P(SaveCaseTest, SaysWhatTheFileHolds) {
  const SaveCase& shape = GetParam();
  const ino_t node = LayOut(shape.shape);
  FileResult result;
  {
    // The inner scope ends the faults before the directory is read, and starting them after LayOut
    // keeps the setup's calls out of the numbering.
    const InjectedFileFaults faults(shape.faults);
    result = ReplacePinnedContents(pin, NewBytes());
  }
  // Compared as integers so that a mismatch prints readable numbers; the fault text tells which
  // injection led to it.
  EXPECT_EQ(static_cast<int>(result.failedStep), static_cast<int>(shape.step)) << FaultText(shape.faults);
  EXPECT_EQ(result.error, shape.error) << FileErrorText(result.error);
  EXPECT_EQ(Files(node), shape.files);
}

// The names become part of the test names, so they must be unique within the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Faults, SaveCaseTest, testing::ValuesIn(SaveCases),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// What has become of the table's name between the pin and the save.
struct NameCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table capture nothing and are handed the
  // directory.
  void (*change)(const std::string& directory);
  FileStep step;
  int error;
  // Only the table's own entry; the test adds " u.tbl=old", which is expected in every case.
  const char* files;
};

void PrintTo(const NameCase& shape, std::ostream* out) { *out << shape.name; }

// Builds the new entry under another name and renames it over the table, so the name moves to a
// different node while the pinned file itself is untouched. An unknown kind leaves made false and
// fails the assertion. That assertion ends this function alone, not the test that called it.
void Replace(const std::string& directory, const std::string& make) {
  const std::string table = directory + "/t.tbl";
  const std::string fresh = directory + "/fresh";
  bool made = false;
  // The target does not exist and need not. A save that followed the link and created it would add
  // "elsewhere" to the listing.
  if (make == "link") made = symlink("elsewhere", fresh.c_str()) == 0;
  if (make == "fifo") made = mkfifo(fresh.c_str(), 0644) == 0;
  // Seven bytes that match no pattern: left unreplaced, the file would be listed as "7B", not as
  // new.
  if (make == "file") made = WriteWholeFile(fresh, "another");
  // A directory cannot be renamed over a file: the file goes first.
  if (make == "dir") made = mkdir(fresh.c_str(), 0755) == 0 && unlink(table.c_str()) == 0;
  // The rename is tried only if the entry was made; it also takes the name "fresh" away, so the
  // listing holds nothing extra.
  ASSERT_TRUE(made && rename(fresh.c_str(), table.c_str()) == 0) << make;
}

// A link, fifo or directory under the name stops the save with NameTakenError and stays as it is.
// A regular file, even a foreign one, is replaced, and a missing name is filled. Both of these end
// in a new node although the pinned file has a second link, because the name no longer leads to
// that file.
const NameCase NameCases[] = {
    {"ALinkIsNotWrittenThrough", [](const std::string& d) { Replace(d, "link"); }, FileStep::Write, NameTakenError,
     "t.tbl=link"},
    {"AFifoIsNotWrittenInto", [](const std::string& d) { Replace(d, "fifo"); }, FileStep::Write, NameTakenError,
     "t.tbl=fifo"},
    {"ADirectoryIsLeftAlone", [](const std::string& d) { Replace(d, "dir"); }, FileStep::Write, NameTakenError,
     "t.tbl=dir"},
    {"AnotherFileIsReplaced", [](const std::string& d) { Replace(d, "file"); }, FileStep::None, 0, "t.tbl=new(new node)"},
    {"ARemovedFileIsMadeAgain", [](const std::string& d) { ASSERT_EQ(unlink((d + "/t.tbl").c_str()), 0); },
     FileStep::None, 0, "t.tbl=new(new node)"},
};

class NameCaseTest : public FileLayerTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameCaseTest, OnlyARegularFileOrNothingIsReplaced) {
  const NameCase& shape = GetParam();
  // The second name keeps the pinned file reachable after its first is gone, so its bytes can be
  // checked. It also keeps the node number in use, so a new file cannot be given the same one and
  // pass for the old.
  const ino_t node = LayOut(Shape::HardLinked);
  // Must come after the pin: the case is about a name that changes between pinning and saving.
  shape.change(directory);
  const FileResult result = ReplacePinnedContents(pin, NewBytes());
  EXPECT_EQ(static_cast<int>(result.failedStep), static_cast<int>(shape.step));
  EXPECT_EQ(result.error, shape.error) << FileErrorText(result.error);
  // The pinned file, which kept its other name, is never written once its name went elsewhere.
  EXPECT_EQ(Files(node), std::string(shape.files) + " u.tbl=old");
}

INSTANTIATE_TEST_SUITE_P(Names, NameCaseTest, testing::ValuesIn(NameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A new file made atomically (mnemo-table new), with the faults of its steps.
struct CreateCase {
  const char* name;
  std::vector<FileFault> faults;
  FileStep step;
  int error;
  // Empty means an empty directory: neither the table nor a temporary file remains.
  const char* files;
};

void PrintTo(const CreateCase& shape, std::ostream* out) { *out << shape.name; }

// A failure before the name is in place leaves nothing, and one after it leaves the complete new
// file. Occurrences again count over the whole operation: the directory's open is Openat 3 here
// but Openat 2 in the save's table, so another openat added on the way would shift these numbers.
const CreateCase CreateCases[] = {
    {"Created", {}, FileStep::None, 0, "t.tbl=new(new node)"},
    {"WriteFailsLeavesNothing", {{Pwrite, 1, EIO}}, FileStep::Write, EIO, ""},
    {"FlushFailsLeavesNothing", {{Fsync, 1, EIO}}, FileStep::Write, EIO, ""},
    {"CloseAfterAGoodFlushIsNoFailure", {{Close, 1, EIO}}, FileStep::None, 0, "t.tbl=new(new node)"},
    // The third open is of the directory, after the new name is in place.
    {"DirectoryFlushFailsIsUnconfirmed", {{Openat, 3, EIO}}, FileStep::Unconfirmed, EIO, "t.tbl=new(new node)"},
};

class CreateCaseTest : public FileLayerTest, public testing::WithParamInterface<CreateCase> {};

// LayOut is not called, so the table does not exist beforehand and whatever is listed comes from
// the creation.
TEST_P(CreateCaseTest, LeavesTheNewFileOrNone) {
  const CreateCase& shape = GetParam();
  FileResult result;
  {
    const InjectedFileFaults faults(shape.faults);
    result = CreateFileAtomically(table, NewBytes(), 0644);
  }
  EXPECT_EQ(static_cast<int>(result.failedStep), static_cast<int>(shape.step)) << FaultText(shape.faults);
  EXPECT_EQ(result.error, shape.error) << FileErrorText(result.error);
  // Nothing was pinned, so 0 stands in for the node and a created file reads as "(new node)".
  EXPECT_EQ(Files(0), shape.files);
}

INSTANTIATE_TEST_SUITE_P(Faults, CreateCaseTest, testing::ValuesIn(CreateCases),
                         [](const testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

}  // namespace
