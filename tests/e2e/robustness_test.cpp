// The program against what the world does to it: signals in every waiting place, being
// stopped and resumed, a terminal that shrinks and grows, and a table of hostile bytes.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "harness/keys.h"
#include "support/grid_picture.h"
#include "support/mik_code_page.h"
#include "support/mnemo_session.h"
#include "support/output_stream.h"
#include "support/table_image.h"
#include "support/terminal_restored.h"

namespace e2e {
namespace {

using namespace keys;

// A point where the program waits for a key, with the way to it from the menu. The signal, stop,
// notice and resize tests all run over the same list, so a new place is covered by each of them.
struct Place {
  const char* name;
  std::vector<std::string_view> keys;
  const char* shownText;        // on the screen once the program waits there
  // Chosen so that a key wrongly let through is visible: at the grid "c" would clear an entry, at
  // the save question "Y" would write the file and end the program.
  std::string_view actingKeys;  // keys that change something there
  // Decides whether a rescue file is expected after a fatal signal. It must be set when the keys
  // make a change, as the "c" on the way to the save question does.
  bool changed = false;         // the keys that lead there have changed entry 0 of table 1
};

void PrintTo(const Place& value, std::ostream* out) { *out << value.name; }

// The keys add up from the menu: "1\r" opens table 1, Enter opens the name field of entry 0, "c"
// clears that entry, Escape goes back to the menu, and "0\r" asks to quit, which brings up the
// question because of the change.
const Place Places[] = {
    {"Menu", {}, "Enter Your selection:", "1\r"},
    {"Grid", {"1\r"}, "Clear, <cr> Edit, cursor keys, <esc> quit", "c"},
    {"Field", {"1\r", Enter}, "Enter new name. <cr> accept, <esc> abort", "XY\r"},
    {"SaveQuestion", {"1\r", "c", Escape, "0\r"}, "Update changes? (Y/N)", "Y", true},
};

// The signal number is an ordinary int filled in at run time: glibc's SIGRTMIN and SIGRTMAX are
// function calls, so a table holding them can be const but not constexpr.
struct NamedSignal {
  const char* name;
  int signal;
  bool crash = false;  // memory may be broken: the terminal is given back, nothing written
};

void PrintTo(const NamedSignal& value, std::ostream* out) { *out << value.name; }

// Signals whose default action ends the process; the program ends by them too.
const NamedSignal FatalSignals[] = {
    {"Term", SIGTERM},         {"Hup", SIGHUP},   {"Quit", SIGQUIT},       {"Segv", SIGSEGV, true},
    {"Abrt", SIGABRT, true},   {"Usr1", SIGUSR1}, {"Usr2", SIGUSR2},       {"Alrm", SIGALRM},
    {"Vtalrm", SIGVTALRM},     {"Prof", SIGPROF}, {"Io", SIGIO},           {"Xcpu", SIGXCPU},
    {"Sys", SIGSYS, true},     {"Bus", SIGBUS, true}, {"Rtmin1", SIGRTMIN + 1}, {"Rtmax", SIGRTMAX},
};

class SignalAt : public testing::TestWithParam<std::tuple<Place, NamedSignal>> {};

// Runs every place against every fatal signal, 4 x 16 cases. The program has to clean up and then
// still die by the signal, so that its parent sees the true cause and not an ordinary exit code.
TEST_P(SignalAt, LeavesTheTerminalAndFileAsTheyWere) {
  const auto& [place, fatal] = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Keys(place.keys);
  // The signal must not be sent before the program has reached the place, or the case would test
  // some earlier wait instead.
  ASSERT_TRUE(terminal.WaitForText(place.shownText)) << terminal.ScreenText();
  terminal.SendSignal(fatal.signal);
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.finished) << "still running after the signal";
  EXPECT_TRUE(status.signaled) << "exited with code " << status.code;
  EXPECT_EQ(status.signal, fatal.signal);
  ExpectTerminalRestored(terminal);
  // This holds for a changed table too: unsaved changes go to the rescue file and never over the
  // table itself.
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
  // No half-written replacement left beside the table. Changes are first written to a
  // rescue file, except by a crash.
  const bool rescued = place.changed && !fatal.crash;
  // The sandbox starts with two files, the program and its table. A rescue file makes three; a
  // temporary file left behind would raise the count in either case.
  int files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(session.Box().Directory()))
    ++files;
  EXPECT_EQ(files, rescued ? 3 : 2) << "expected the program, its table and a rescue file if changed";
  if (!rescued) return;
  std::string changed = session.TableWritten();
  // The one change made on the way to the save question: "c" on entry 0 of table 1, which gives it
  // the cleared name and no operands.
  SetEntry(changed, 1, 0, ClearedName(1, 0), 0);
  EXPECT_EQ(session.Box().ReadFile("mnemo.tbl.rescue"), changed);
  // The whole mode is compared, so read permission for group or others fails as well as a missing
  // owner bit.
  EXPECT_EQ(std::filesystem::status(session.Box().PathOf("mnemo.tbl.rescue")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(
    PlacesAndSignals, SignalAt,
    testing::Combine(testing::ValuesIn(Places), testing::ValuesIn(FatalSignals)),
    [](const testing::TestParamInfo<std::tuple<Place, NamedSignal>>& info) {
      // Joins the two names, as in "SaveQuestionTerm". The result has to be unique within the
      // suite and made of letters, digits and underscores, which gtest demands of parameter names.
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// A broken pipe or the file size limit makes a write fail; the program carries on.
class IgnoredSignal : public testing::TestWithParam<NamedSignal> {};

// Both signals end a process by default, so merely surviving shows that the program has changed
// that. Opening a table and going back then proves that it still reads keys and draws.
TEST_P(IgnoredSignal, LeavesTheProgramRunning) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  terminal.SendSignal(GetParam().signal);
  ASSERT_TRUE(session.OpenTable(1)) << terminal.ScreenText();
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited) << "ended by signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  ExpectTerminalRestored(terminal);
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignal,
                         testing::Values(NamedSignal{"Pipe", SIGPIPE},
                                         NamedSignal{"Xfsz", SIGXFSZ}),
                         [](const testing::TestParamInfo<NamedSignal>& info) {
                           return std::string(info.param.name);
                         });

// Everything the user sees: the characters and colours of every cell, and the cursor.
struct Picture {
  std::string text;
  std::vector<int> attributes;
  CursorState cursor;
  // The place of a hidden cursor is left out, since nobody sees it and a redraw may leave it
  // elsewhere. Hidden at column 1 equals hidden at column 40; visible, the two would differ.
  bool operator==(const Picture& other) const {
    return text == other.text && attributes == other.attributes &&
           cursor.visible == other.cursor.visible &&
           (!cursor.visible || (cursor.column == other.cursor.column &&
                                cursor.row == other.cursor.row));
  }
};

// Collects the attributes row by row over the terminal's present size, 2,000 values at 80 x 25.
// Pictures taken at different sizes therefore do not compare equal.
Picture Snapshot(VtermTerminal& terminal) {
  Picture picture{terminal.ScreenText(), {}, terminal.Cursor()};
  for (int row = 1; row <= terminal.Rows(); ++row)
    for (int column = 1; column <= terminal.Columns(); ++column)
      picture.attributes.push_back(terminal.Attribute(column, row));
  return picture;
}

// Resets the colours before erasing, so the erased cells take the default ones. It is fed to the
// emulator alone: the program does not learn of it, and only a complete redraw can bring the old
// picture back.
constexpr std::string_view WipeEmulator = "\x1b[0m\x1b[H\x1b[2J";

class StopAndContinue : public testing::TestWithParam<Place> {};

// Goes through stop, a wiped screen and continue, then leaves by the menu to show that input works
// again as well as output.
TEST_P(StopAndContinue, RestoresTheTerminalAndDrawsAgainWhole) {
  const Place& place = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Keys(place.keys);
  ASSERT_TRUE(terminal.WaitForText(place.shownText));
  Picture before = Snapshot(terminal);
  terminal.SendSignal(SIGTSTP);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Stopped(); })) << "did not stop";
  // Takes in what the program wrote just before it stopped; without that the emulator could still
  // show the modes from before the terminal was given back.
  terminal.Drain();
  EXPECT_TRUE(SameModes(terminal.InitialModes(), terminal.Modes()))
      << "while stopped: " << DescribeModes(terminal.Modes());
  EXPECT_TRUE(terminal.Cursor().visible);
  // The shell would write over the screen meanwhile.
  terminal.FeedEmulator(WipeEmulator);
  terminal.SendSignal(SIGCONT);
  // A redraw of changed cells only would leave holes where the screen was wiped, so equality with
  // the earlier picture needs every cell sent again.
  EXPECT_TRUE(terminal.WaitUntil([&] { return Snapshot(terminal) == before; }))
      << "after SIGCONT:\n" << terminal.ScreenText() << "before:\n" << before.text;
  // The terminal had its initial modes while stopped. If they were still the same now, the program
  // would be running without having taken the terminal back.
  EXPECT_FALSE(SameModes(terminal.InitialModes(), terminal.Modes())) << "raw mode again";
  // It still answers keys: leave without saving.
  session.Keys({Escape, Escape});
  session.Choose("0");
  // Only a place that made a change leads to the question; from the others the program simply
  // exits. Either outcome ends the wait, and N is sent only if the question is there.
  terminal.WaitUntil([&] {
    return terminal.Exited() || terminal.RowText(25).starts_with("Update changes?");
  });
  if (!terminal.Exited()) session.Key("N");
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited) << terminal.ScreenText();
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
}

INSTANTIATE_TEST_SUITE_P(Places, StopAndContinue, testing::ValuesIn(Places),
                         [](const testing::TestParamInfo<Place>& info) {
                           return std::string(info.param.name);
                         });

// The notice says what to do, broken between words to fit the terminal.
struct Size {
  int columns, rows;
};

void PrintTo(const Size& value, std::ostream* out) { *out << value.columns << 'x' << value.rows; }

class SizeNotice : public testing::TestWithParam<Size> {};

// Puts the notice back together from its rows and compares it whole. A word broken across two rows
// would come back with a blank inside it, and a row starting with blanks would add extra ones.
TEST_P(SizeNotice, SaysWhatToDoInWholeWords) {
  const auto [columns, rows] = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  terminal.Resize(columns, rows);
  // One word near the end of the text is waited for, because a longer phrase could be split
  // between rows on a narrow terminal.
  ASSERT_TRUE(terminal.WaitForText("quit.")) << terminal.ScreenText();
  ASSERT_TRUE(terminal.WaitForIdle());
  std::string words;
  for (int row = 1; row <= rows; ++row) {
    std::string text = terminal.RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and the row is skipped below.
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) words += (words.empty() ? "" : " ") + text;
  }
  EXPECT_EQ(words, "mnemo needs a terminal of at least 80x25; this one is " +
                       std::to_string(columns) + "x" + std::to_string(rows) +
                       ". Make the window larger, or press Ctrl-C to quit.")
      << terminal.ScreenText();
}

// One row short, one column short, short both ways, and very narrow at full height, so either
// limit alone must be enough to bring up the notice.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeNotice,
                         testing::Values(Size{80, 24}, Size{79, 25}, Size{40, 12}, Size{20, 25}),
                         [](const testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

// Keys typed while the notice shows are dropped, so that none acts unseen: once the
// terminal is large enough again the screen is drawn whole as it was, and stays so.
class NoticeAt : public testing::TestWithParam<Place> {};

// Sends keys that would change something, while the notice covers the screen, then enlarges the
// terminal and expects the very picture from before.
TEST_P(NoticeAt, DropsTheKeysTypedMeanwhile) {
  const Place& place = GetParam();
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Keys(place.keys);
  ASSERT_TRUE(terminal.WaitForText(place.shownText));
  Picture before = Snapshot(terminal);
  terminal.Resize(80, 24);
  ASSERT_TRUE(terminal.WaitForText("Ctrl-C to quit.")) << terminal.ScreenText();
  ASSERT_TRUE(terminal.WaitForIdle());
  terminal.Send(place.actingKeys);
  // The program must have read the keys before the terminal grows. Keys still unread at that
  // moment would arrive at the restored screen and rightly act there.
  ASSERT_TRUE(terminal.WaitForIdle()) << terminal.ScreenText();
  terminal.FeedEmulator(WipeEmulator);
  terminal.Resize(80, 25);
  EXPECT_TRUE(terminal.WaitUntil([&] { return Snapshot(terminal) == before; }))
      << terminal.ScreenText();
  ASSERT_TRUE(terminal.WaitForIdle());
  // Looks a second time once the program is idle: the first match may come from the redraw, with a
  // kept key acting only after it.
  EXPECT_TRUE(Snapshot(terminal) == before) << "after the redraw:\n" << terminal.ScreenText();
  EXPECT_FALSE(terminal.Exited());
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
}

INSTANTIATE_TEST_SUITE_P(Places, NoticeAt, testing::ValuesIn(Places),
                         [](const testing::TestParamInfo<Place>& info) {
                           return std::string(info.param.name);
                         });

// Ctrl-C ends the program during the notice too: echoed after it, code 255, the changes
// not saved, the terminal given back.
TEST(SizeNotice, CtrlCEndsTheProgram) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  session.Key("c");
  terminal.Resize(80, 24);
  ASSERT_TRUE(terminal.WaitForText("quit.")) << terminal.ScreenText();
  ASSERT_TRUE(terminal.WaitForIdle());
  terminal.Send(CtrlC);
  ExitStatus status = terminal.WaitForExit();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 255);
  // The echo must follow the notice's last character directly, which places the cursor at the end
  // of the text when Ctrl-C arrives.
  EXPECT_TRUE(terminal.ScreenContains("or press Ctrl-C to quit.^C")) << terminal.ScreenText();
  EXPECT_EQ(session.TableOnDisk(), session.TableWritten());
  ExpectTerminalRestored(terminal);
}

class ResizeAt : public testing::TestWithParam<Place> {};

// Shrinks the width alone and sends no keys, so a difference from the earlier picture can only
// come from the redraw.
TEST_P(ResizeAt, BackToFullSizeDrawsTheScreenWhole) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  session.Keys(GetParam().keys);
  ASSERT_TRUE(terminal.WaitForText(GetParam().shownText));
  Picture before = Snapshot(terminal);
  terminal.Resize(60, 25);
  // The notice names the present size, and "60x25" has no blank at which it could be broken.
  // Seeing it proves that the program has noticed the smaller terminal before it grows again.
  ASSERT_TRUE(terminal.WaitForText("60x25")) << terminal.ScreenText();
  ASSERT_TRUE(terminal.WaitForIdle());
  terminal.FeedEmulator(WipeEmulator);
  terminal.Resize(80, 25);
  EXPECT_TRUE(terminal.WaitUntil([&] { return Snapshot(terminal) == before; }))
      << terminal.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Places, ResizeAt, testing::ValuesIn(Places),
                         [](const testing::TestParamInfo<Place>& info) {
                           return std::string(info.param.name);
                         });

// A key sequence that reaches the program in pieces, a little apart, is still one key.
struct SplitKey {
  const char* name;
  std::string_view first, rest;
};

void PrintTo(const SplitKey& value, std::ostream* out) { *out << value.name; }

class SplitKeys : public testing::TestWithParam<SplitKey> {};

// Each pair of pieces makes up a cursor-down sequence. In the last, "\x1b[1;1B", the modifier 1
// means no modifier, so it must act as plain Down.
TEST_P(SplitKeys, AreReadAsOneKey) {
  MnemoSession session(FixtureTable());
  ASSERT_TRUE(session.Start());
  VtermTerminal& terminal = session.Terminal();
  ASSERT_TRUE(session.OpenTable(1));
  terminal.Send(GetParam().first);
  // Has to stay shorter than the silence that turns a lone ESC into the Esc key; otherwise the
  // first piece would close the grid and "[B" would arrive as typed characters.
  terminal.Pump(15);
  terminal.Send(GetParam().rest);
  // Down: the highlight moves to entry 4, and nothing else happened.
  ASSERT_TRUE(terminal.WaitForIdle());
  // Entry 4 lies right below entry 0, on row 7. The highlight must have arrived there and also
  // have left row 6.
  EXPECT_EQ(terminal.Attribute(5, 7), 0x70);
  EXPECT_EQ(terminal.Attribute(5, 6), 0x07);
  // IdleStatus is 41 characters long; the blanks fill the row to 80.
  EXPECT_EQ(terminal.RowText(25), std::string(IdleStatus) + std::string(80 - 41, ' '));
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
}

INSTANTIATE_TEST_SUITE_P(Pieces, SplitKeys,
                         testing::Values(SplitKey{"AfterEsc", "\x1b", "[B"},
                                         SplitKey{"AfterBracket", "\x1b[", "B"},
                                         SplitKey{"ModifiedAfterParameter", "\x1b[1;", "1B"}),
                         [](const testing::TestParamInfo<SplitKey>& info) {
                           return std::string(info.param.name);
                         });

// The same session under the terminal types a user may have.
class TerminalTypes : public testing::TestWithParam<const char*> {};

// Draws the grid, moves once and quits under each type, checking both the picture and the bytes
// that made it.
TEST_P(TerminalTypes, ShowTheGridAndRestoreTheTerminal) {
  MnemoSession session(FixtureTable());
  LaunchOptions options;
  options.term = GetParam();
  ASSERT_TRUE(session.Start(true, options)) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  // Output is checked from here on, after the start-up sequences.
  std::size_t streamStart = terminal.BytesReceived();
  ASSERT_TRUE(session.OpenTable(1));
  EXPECT_EQ(terminal.RowText(2), MikText(FrameBytes(2)));
  EXPECT_EQ(terminal.RowText(6), GridRow(session.TableWritten(), 1, 0, 6));
  EXPECT_EQ(terminal.Attribute(5, 6), 0x70);
  // Entry 1, 19 columns to the right of the highlighted entry 0, has the normal colours: the
  // highlight must not run on along the row.
  EXPECT_EQ(terminal.Attribute(24, 6), 0x07);
  EXPECT_FALSE(terminal.Cursor().visible);
  session.Key(Down);
  EXPECT_TRUE(terminal.WaitUntil([&] { return terminal.Attribute(5, 7) == 0x70; }));
  ASSERT_TRUE(session.BackToMenu());
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  EXPECT_TRUE(SameModes(terminal.InitialModes(), terminal.Modes()));
  EXPECT_TRUE(terminal.Cursor().visible);
  std::vector<std::string> problems =
      UnexpectedOutput(std::string_view(terminal.RawOutput()).substr(streamStart));
  // At most ten problems are reported, so that one repeated sequence does not flood the log.
  for (std::size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
}

INSTANTIATE_TEST_SUITE_P(Names, TerminalTypes,
                         testing::Values("xterm-256color", "xterm", "screen-256color",
                                         "tmux-256color", "rxvt-unicode-256color", "linux"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // gtest allows no dash in a parameter name, so "xterm-256color" becomes
                           // "xterm_256color".
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// A terminal started in an 8-bit locale is asked for UTF-8 before the first frame and given
// its default character set back at exit; a UTF-8 one is asked nothing.
struct LocaleCase {
  const char* name;
  const char* locale;
  bool switched;
};

class Locales : public testing::TestWithParam<LocaleCase> {};

// Compares positions in the raw output, because the order matters: a switch sent after the first
// frame would leave that frame's UTF-8 to be read as 8-bit characters.
TEST_P(Locales, SwitchAnEightBitTerminalToUtf8AndBack) {
  const LocaleCase& locale = GetParam();
  MnemoSession session(FixtureTable());
  LaunchOptions options;
  options.locale = locale.locale;
  ASSERT_TRUE(session.Start(true, options)) << session.Terminal().ScreenText();
  VtermTerminal& terminal = session.Terminal();
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  const std::string& raw = terminal.RawOutput();
  // The standard sequences ESC % G, which selects UTF-8, and ESC % @, which returns to the default
  // character set.
  const std::size_t select = raw.find("\x1B%G");
  const std::size_t back = raw.find("\x1B%@");
  const std::size_t menu = raw.find("Enter Your selection:");
  ASSERT_NE(menu, std::string::npos);
  if (locale.switched) {
    // A missing select is npos, the largest value, and so fails this comparison too. A missing
    // back would pass the one below as greater than menu, which is why it is checked for npos
    // first.
    EXPECT_LT(select, menu);
    EXPECT_NE(back, std::string::npos);
    EXPECT_GT(back, menu);
  } else {
    EXPECT_EQ(select, std::string::npos);
    EXPECT_EQ(back, std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Locales,
                         testing::Values(LocaleCase{"Utf8", "C.UTF-8", false},
                                         LocaleCase{"Utf8Lower", "en_US.utf8", false},
                                         LocaleCase{"Posix", "C", true},
                                         LocaleCase{"Latin9", "de_DE.ISO-8859-15@euro", true}),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                           return std::string(info.param.name);
                         });

// Names made of every byte, the console's controls included: the glyph of each byte in its
// cell, and no byte escaping into the terminal as a control of its own.
constexpr int HostileKind = 3;
// Seven bytes to a name, rounded up: 262 / 7 gives 37 entries, of which 36 hold 252 bytes and the
// last takes the remaining 4.
constexpr int HostileEntries = (256 + 6) / 7;

std::string HostileTable() {
  std::string table = FixtureTable();
  std::string bytes;
  // The counter is an int so that it can reach 256 and end the loop; an unsigned char would wrap
  // to 0 and run forever.
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  for (int i = 0; i < HostileEntries; ++i)
    SetEntry(table, HostileKind, i, bytes.substr(static_cast<std::size_t>(i) * 7, 7), 0);
  return table;
}

// Shows all 256 byte values as names on a terminal larger than the program's screen, then checks
// the glyphs, the cells around them, the area outside and the raw stream. A byte sent as itself
// could move the cursor, ring or clear, and would show in one of these.
TEST(HostileNames, ShowGlyphsOnly) {
  MnemoSession session(HostileTable());
  LaunchOptions larger;
  larger.columns = 90;
  larger.rows = 28;
  ASSERT_TRUE(session.Start(true, larger));
  VtermTerminal& terminal = session.Terminal();
  // Mark everything outside the program's 80 x 25.
  std::string mark = "\x1b" "7";
  for (int row = 1; row <= 28; ++row) {
    // Beside the program's 25 rows the marks start at column 81 and fill ten columns; the three
    // rows below it are marked over all 90.
    int from = row <= 25 ? 81 : 1;
    mark += "\x1b[" + std::to_string(row) + ";" + std::to_string(from) + "H" +
            std::string(static_cast<std::size_t>(90 - from + 1), 'Z');
  }
  mark += "\x1b" "8";
  terminal.FeedEmulator(mark);
  std::size_t streamStart = terminal.BytesReceived();
  // Byte 7, the bell, is the first character of entry 1. Sent raw it would ring, so the count must
  // be the same after the table is drawn.
  int bellsBefore = terminal.Bells();
  ASSERT_TRUE(session.OpenTable(HostileKind)) << terminal.ScreenText();
  const std::string& table = session.TableWritten();

  for (int index = 0; index < HostileEntries; ++index) {
    int column = BandColumn(index) + 1, row = BandRow(index, 0);
    EXPECT_EQ(terminal.Text(column, row, 7), MikText(EntryName(table, HostileKind, index)))
        << "entry " << index;
    // These entries have operand byte 0, so the ten columns after each name must stay blank; a
    // name that spilled over its seven columns would show here.
    EXPECT_EQ(terminal.Text(column + 7, row, 10), std::string(10, ' ')) << "entry " << index;
  }
  // The rest of the screen as ever: within the program's 80 columns.
  EXPECT_EQ(terminal.Text(1, 1, 80), TitleRow(HostileKind));
  for (int row : {2, 3, 4, 5, 22, 23, 24})
    EXPECT_EQ(terminal.Text(1, row, 80), MikText(FrameBytes(row))) << "row " << row;
  for (int row = 6; row <= 21; ++row)
    EXPECT_EQ(terminal.Text(1, row, 80), GridRow(table, HostileKind, 0, row)) << "row " << row;
  std::string status = IdleStatus;
  status.resize(80, ' ');
  EXPECT_EQ(terminal.Text(1, 25, 80), status);
  EXPECT_EQ(terminal.Bells(), bellsBefore);

  // Page about the table and leave; the marks outside stay and the stream stays clean.
  session.Keys({End, Home, Down, Right});
  ASSERT_TRUE(session.BackToMenu());
  for (int row = 1; row <= 28; ++row) {
    int from = row <= 25 ? 81 : 1;
    EXPECT_EQ(terminal.Text(from, row, 90 - from + 1),
              std::string(static_cast<std::size_t>(90 - from + 1), 'Z'))
        << "row " << row;
  }
  std::vector<std::string> problems =
      UnexpectedOutput(std::string_view(terminal.RawOutput()).substr(streamStart));
  for (std::size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
  session.Choose("0");
  EXPECT_EQ(terminal.WaitForExit().code, 0);
  // Showing the names must not alter them: the program leaves without a question, and the file
  // still holds every byte value.
  EXPECT_EQ(session.TableOnDisk(), table);
}

}  // namespace
}  // namespace e2e
