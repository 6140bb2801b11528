// The table file's path in the program's messages and the window title when the
// directory's name holds bytes a terminal would obey: the start-up messages, written
// before the screen is taken, a failed save's message on the screen and the title show
// every byte safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "support/mnemo_session.h"
#include "support/output_stream.h"
#include "support/table_image.h"
#include "support/terminal_sequences.h"

namespace e2e {
namespace {

struct Directory {
  const char* name;
  std::string bytes;   // the program's directory inside the sandbox
  std::string plain;   // how it reads in a start-up message
  std::string screen;  // how it reads on the screen
};

void PrintTo(const Directory& value, std::ostream* out) { *out << value.name; }

// Plain text keeps valid UTF-8 and shows any other byte as its MIK glyph; the screen keeps
// what the code page holds and shows '?' for the rest.
const Directory Directories[] = {
    {"Escapes", "t\x1B]0;owned\a\x1B[2Jx", "t←]0;owned•←[2Jx", "t?]0;owned??[2Jx"},
    {"LineControls", "a\rb\nc\bd", "a♪b◙c◘d", "a?b?c?d"},
    {"InvalidUtf8", "\xFF\xE2\x94z\xC0\xAF", "\xC2\xA0ΓФz└п", "???z??"},
    {"C1Control", "n\xC2\x85l", "n┬Еl", "n?l"},
    {"Cyrillic", "Жаба", "Жаба", "Жаба"},
    {"Accented", "été", "été", "?t?"},
};

// The path as a message shows it: the directory's name in its shown form.
std::string ShownPath(const MnemoSession& session, const Directory& directory,
                      const std::string& shownName) {
  std::string path = session.TablePath();
  path.replace(path.rfind(directory.bytes), directory.bytes.size(), shownName);
  return path;
}

// The screen as one text, rows one after the other, without the blanks at its end.
std::string Joined(VtermTerminal& terminal) {
  std::string text;
  for (int row = 1; row <= terminal.Rows(); ++row) text += terminal.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void ExpectCleanStream(VtermTerminal& terminal) {
  std::vector<std::string> problems = UnexpectedOutput(terminal.RawOutput());
  for (std::size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
  EXPECT_EQ(terminal.Bells(), 0);
}

struct StartFailure {
  const char* name;
  int size;  // bytes of the table file; -1: no file
  const char* message;
};

void PrintTo(const StartFailure& value, std::ostream* out) { *out << value.name; }

class StartUpPath : public testing::TestWithParam<std::tuple<Directory, StartFailure>> {};

TEST_P(StartUpPath, IsSentAsSafeText) {
  const auto& [directory, failure] = GetParam();
  MnemoSession session(FixtureTable().substr(0, failure.size < 0 ? 0 : failure.size),
                       failure.size >= 0, directory.bytes);
  ASSERT_TRUE(session.SandboxReady());
  ASSERT_TRUE(session.Start(false));
  VtermTerminal& terminal = session.Terminal();
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  const std::string expected = failure.message + ShownPath(session, directory, directory.plain);
  EXPECT_EQ(Joined(terminal), expected) << terminal.ScreenText();
  // Exactly these bytes went to the terminal: none of the path's own controls.
  EXPECT_NE(terminal.RawOutput().find(expected), std::string::npos);
  ExpectCleanStream(terminal);
  EXPECT_TRUE(SameModes(terminal.InitialModes(), terminal.Modes()));
  // No table loaded, no title.
  EXPECT_EQ(terminal.RawOutput().find("\x1b]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, StartUpPath,
    testing::Combine(testing::ValuesIn(Directories),
                     testing::Values(StartFailure{"Missing", -1, "Can't open file "},
                                     StartFailure{"Short", 100, "Error reading file "})),
    [](const testing::TestParamInfo<std::tuple<Directory, StartFailure>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

class TitlePath : public testing::TestWithParam<Directory> {};

// The title shows the path as plain text shows it: the same bytes in the control string.
TEST_P(TitlePath, IsSentAsSafeText) {
  const Directory& directory = GetParam();
  MnemoSession session(FixtureTable(), true, directory.bytes);
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  const std::string shown = ShownPath(session, directory, directory.plain);
  EXPECT_EQ(terminal.Title(), WindowTitle(shown));
  EXPECT_EQ(Occurrences(terminal.RawOutput(), TitleSequence(shown)), 1);
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  ExpectCleanStream(terminal);
}

INSTANTIATE_TEST_SUITE_P(Directories, TitlePath, testing::ValuesIn(Directories),
                         [](const testing::TestParamInfo<Directory>& info) {
                           return std::string(info.param.name);
                         });

class FailedSavePath : public testing::TestWithParam<Directory> {};

// The table's name taken by a directory after loading, so the save cannot replace it.
TEST_P(FailedSavePath, IsShownOnTheScreenInCodePageBytes) {
  const Directory& directory = GetParam();
  MnemoSession session(FixtureTable(), true, directory.bytes);
  ASSERT_TRUE(session.Start()) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.ClearAndAskToSave());
  std::filesystem::remove(session.TablePath());
  std::filesystem::create_directory(session.TablePath());
  session.Key("Y");
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  const std::string path = ShownPath(session, directory, directory.screen);
  const std::string shown = Joined(terminal);
  // The message behind the question, and on the rows after it where the tables went.
  std::string expected = "Update changes? (Y/N)Error writing file " + path;
  const auto columns = std::count_if(expected.begin(), expected.end(), [](char byte) { return (byte & 0xC0) != 0x80; });
  const std::string taken = "The table's name no longer holds the table that was read.";
  expected += std::string((80 - columns % 80) % 80, ' ') + taken + std::string(80 - taken.size(), ' ') +
              "Your changes are in " + path + ".rescue";
  EXPECT_EQ(shown.substr(std::min(shown.size(), shown.rfind("Update changes? (Y/N)"))), expected)
      << terminal.ScreenText();
  ExpectCleanStream(terminal);
  EXPECT_TRUE(SameModes(terminal.InitialModes(), terminal.Modes()));
}

INSTANTIATE_TEST_SUITE_P(Directories, FailedSavePath, testing::ValuesIn(Directories),
                         [](const testing::TestParamInfo<Directory>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace e2e
