/*
 * Checks how bytes from a terminal become PC key codes. Most tests go through Decode, which starts
 * a decoder, feeds it the bytes in chunks, lets the timeout pass and returns the events as a flat
 * list. One large table of sequences is run whole, byte by byte and in random splits, because a
 * read from a terminal can end anywhere. The other tests drive the decoder by hand to see what is
 * pending before and after the timeout, which keys a paste typed, what overflows and which reports
 * were counted. A DecodedKeys gathers events over several calls, so its list covers everything
 * since it was made.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/emulated_pc/key_codes.h"

namespace {

// Events puts it where a break event stands, so a key decoded as 0xFFFF would look the same; no
// expected list uses that value for a key.
constexpr KeyCode Break = 0xFFFF;  // stands for a break event in the expected lists

// Reads the first out.count entries and no further, since the rest of the fixed array holds no
// events. A vector can be compared with an expected list in one EXPECT_EQ.
std::vector<KeyCode> Events(const DecodedKeys& out) {
  std::vector<KeyCode> keys;
  for (std::size_t index = 0; index < out.count; ++index)
    keys.push_back(out.events[index].isBreak ? Break : out.events[index].key);
  return keys;
}

// The defaults are a terminal whose erase character is 7F and that has no way to ask whether Ctrl
// is held. The terminal's own key strings stay as KeyDecoderOptions starts them; the test that
// needs some adds them itself.
KeyDecoderOptions Options(uint8_t erase = 0x7F, bool (*ctrlHeld)() = nullptr) {
  KeyDecoderOptions options;
  options.eraseCharacter = erase;
  options.ctrlHeld = ctrlHeld;
  return options;
}

// Feeds the bytes in the given chunk sizes (cycled), then lets the ESC timeout pass.
std::vector<KeyCode> Decode(const std::string& bytes, KeyDecoderOptions options,
                            const std::vector<std::size_t>& chunks = {}) {
  KeyDecoder decoder;
  StartKeyDecoder(decoder, options);
  DecodedKeys out;
  std::size_t at = 0;
  // The sizes are used in turn and the last piece is cut to what is left: sizes 2 and 3 over 6
  // bytes give pieces of 2, 3 and 1. A size must be at least 1, as 0 would never move on. With no
  // sizes, all the bytes go in one call.
  for (std::size_t step = 0; at < bytes.size(); ++step) {
    const std::size_t size =
        chunks.empty() ? bytes.size() : std::min(chunks[step % chunks.size()], bytes.size() - at);
    DecodeKeyBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()) + at, size, out);
    at += size;
  }
  // Stands for the silence after the last byte: a lone ESC becomes KeyEsc here, and an unfinished
  // sequence such as CSI 1;5 is dropped. After it nothing may be pending, which the -1 below
  // checks for every caller.
  ExpireKeyDecoder(decoder, out);
  EXPECT_EQ(KeyDecoderSilenceMs(decoder), -1);
  // A case must fit in one DecodedKeys; past its capacity the list would be cut short and the
  // comparison would mislead.
  EXPECT_EQ(out.dropped, 0u);
  return Events(out);
}

struct SequenceCase {
  // A label for failure messages, not a test name, so spaces and punctuation are fine.
  const char* family;
  std::string bytes;
  // The high byte is the PC scan code and the low byte the character: a is 0x1E61, A is 0x1E41 and
  // Ctrl+A is 0x1E01, all on key 1E. F1, which has no character, is 0x3B00, and characters beyond
  // ASCII come with a zero high byte, as 0x0080.
  std::vector<KeyCode> keys;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.family; }

// Kept apart from what follows because a hex escape takes in every hex digit after it: "\x1BE" in
// one literal would not be ESC and E.
const std::string E = "\x1B";
const std::string CSI = "\x1B[";
const std::string SS3 = "\x1BO";
// Between the two markers characters are typed but keys do not act. In the row with "2\r" pasted
// and "\r" after it, the result has 0x0332 for the 2 and a single KeyEnter, from the second "\r".
const std::string PasteStart = "\x1B[200~";
const std::string PasteEnd = "\x1B[201~";

// In the xterm and kitty forms the modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2,
// Ctrl 4. So 1;5C is Ctrl+Right, and 1;7C, with both Alt and Ctrl, counts as Alt. A 9 is 1 + 8 and
// is taken as Alt too. Lock bits are ignored: 97;133u is 1 + 4 + 128, thus Ctrl+A, 0x1E01. Where a
// row expects fewer keys than it has sequences, the missing ones must vanish whole, without their
// letters being typed.
const SequenceCase SequenceCases[] = {
    {"xterm arrows", CSI + "A" + CSI + "B" + CSI + "C" + CSI + "D",
     {KeyUp, KeyDown, KeyRight, KeyLeft}},
    {"xterm app arrows", SS3 + "A" + SS3 + "B" + SS3 + "C" + SS3 + "D",
     {KeyUp, KeyDown, KeyRight, KeyLeft}},
    {"xterm Home End", CSI + "H" + CSI + "F" + SS3 + "H" + SS3 + "F",
     {KeyHome, KeyEnd, KeyHome, KeyEnd}},
    {"vt220 editing keys", CSI + "2~" + CSI + "3~" + CSI + "5~" + CSI + "6~",
     {KeyInsert, KeyDelete, KeyPageUp, KeyPageDown}},
    {"linux/tmux/screen Home End", CSI + "1~" + CSI + "4~", {KeyHome, KeyEnd}},
    {"rxvt Home End", CSI + "7~" + CSI + "8~", {KeyHome, KeyEnd}},
    {"xterm F1-F4", SS3 + "P" + SS3 + "Q" + SS3 + "R" + SS3 + "S",
     {0x3B00, 0x3C00, 0x3D00, 0x3E00}},
    {"rxvt F1-F5", CSI + "11~" + CSI + "12~" + CSI + "13~" + CSI + "14~" + CSI + "15~",
     {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"linux F1-F5", CSI + "[A" + CSI + "[B" + CSI + "[C" + CSI + "[D" + CSI + "[E",
     {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
    {"F6-F12",
     CSI + "17~" + CSI + "18~" + CSI + "19~" + CSI + "20~" + CSI + "21~" + CSI + "23~" + CSI +
         "24~",
     {0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600}},
    {"xterm Ctrl keys", CSI + "1;5C" + CSI + "1;5D" + CSI + "1;5H" + CSI + "1;5F",
     {KeyCtrlRight, KeyCtrlLeft, KeyCtrlHome, KeyCtrlEnd}},
    {"xterm Ctrl PgUp PgDn", CSI + "5;5~" + CSI + "6;5~", {0x84E0, 0x76E0}},
    {"xterm modified F keys", CSI + "1;2P" + CSI + "15;5~" + CSI + "24;3~" + SS3 + "5P",
     {0x5400, 0x6200, 0x8C00, 0x5E00}},
    {"Konsole SS3 1;m", SS3 + "1;5P", {0x5E00}},
    {"legacy modifier only", CSI + "5C", {KeyCtrlRight}},
    {"xterm Shift arrow stays arrow", CSI + "1;2A", {KeyUp}},
    {"xterm Alt arrow", CSI + "1;3D" + CSI + "1;9B", {0x9B00, 0xA000}},
    {"rxvt Ctrl", SS3 + "c" + SS3 + "d" + CSI + "7^" + CSI + "8^",
     {KeyCtrlRight, KeyCtrlLeft, KeyCtrlHome, KeyCtrlEnd}},
    {"rxvt Shift", CSI + "a" + CSI + "3$", {KeyUp, KeyDelete}},
    {"rxvt Alt prefix", E + CSI + "A" + E + SS3 + "c", {0x9800, 0x9D00}},
    {"Alt letters", E + "e" + E + "r" + E + "x" + E + "E", {KeyAltE, KeyAltR, KeyAltX, KeyAltE}},
    {"Alt digits and specials", E + "1" + E + "0" + E + "=" + E + "\x7F" + E + "\r",
     {0x7800, 0x8100, 0x8300, 0x0E00, 0x1C00}},
    {"Esc alone", E, {KeyEsc}},
    {"Esc Esc is Alt+Esc", E + E, {0x0100}},
    {"three ESC", E + E + E, {0x0100, KeyEsc}},
    {"Enter, keypad Enter via 0A, Tab", "\r\n\t", {KeyEnter, KeyKeypadEnter, KeyTab}},
    {"Ctrl letters", "\x01\x13\x1A\x05", {0x1E01, 0x1F13, 0x2C1A, 0x1205}},
    {"Ctrl-C is a break", "a\x03" "b", {0x1E61, Break, 0x3062}},
    {"Ctrl-C after ESC: Esc then break", E + "\x03", {KeyEsc, Break}},
    {"printable", "aA1! ~", {0x1E61, 0x1E41, 0x0231, 0x0221, 0x3920, 0x297E}},
    {"keypad application mode", SS3 + "M" + SS3 + "p" + SS3 + "y" + SS3 + "j" + SS3 + "o",
     {KeyKeypadEnter, 0x5230, 0x4939, 0x372A, 0xE02F}},
    {"keypad centre", CSI + "E" + CSI + "G" + SS3 + "u", {0x4C00, 0x4C00, 0x4C35}},
    {"Shift+Tab", CSI + "Z" + E + "\t", {0x0F00, 0x0F00}},
    {"Alt+Ctrl+letter is Alt+letter", E + "\x05" + E + "\x18", {KeyAltE, KeyAltX}},
    {"kitty", CSI + "27u" + CSI + "101;3u" + CSI + "104;5u" + CSI + "57414u",
     {KeyEsc, KeyAltE, KeyCtrlH, KeyKeypadEnter}},
    {"kitty Ctrl-C is a break", CSI + "99;5u", {Break}},
    {"kitty release ignored, repeat kept", CSI + "101;3:3u" + CSI + "101;3:2u", {KeyAltE}},
    {"kitty with lock bits", CSI + "97;129u" + CSI + "97;133u", {0x1E61, 0x1E01}},
    {"modifyOtherKeys", CSI + "27;5;104~" + CSI + "27;3;120~" + CSI + "27;2;97~",
     {KeyCtrlH, KeyAltX, 0x1E41}},
    {"CSI u (tmux)", CSI + "114;3u" + CSI + "13;1u" + CSI + "9u", {KeyAltR, KeyEnter, KeyTab}},
    {"UTF-8 Cyrillic and box drawing", "\xD0\x90\xD1\x8F\xE2\x94\x90", {0x0080, 0x00BF, 0x00CF}},
    {"UTF-8 outside the code page dropped", "\xC3\xA9" "a\xF0\x9F\x98\x80", {0x1E61}},
    {"kitty non-ASCII code point", CSI + "1040u", {0x0080}},
    {"unknown CSI dropped whole", CSI + "99x" + "a" + CSI + "?1;2c" + CSI + "202~" + "b",
     {0x1E61, 0x3062}},
    {"private reply dropped", CSI + "?1;5C", {}},
    {"broken CSI: control byte restarts", CSI + "1;\r" + "a", {KeyEnter, 0x1E61}},
    {"broken CSI: ESC restarts", CSI + "1;5" + CSI + "A", {KeyUp}},
    {"too many parameters dropped", CSI + "1;2;3;4;5;6A" + "z", {0x2C7A}},
    {"huge parameter saturates", CSI + "99999999999999999999~" + CSI + "B", {KeyDown}},
    {"unknown SS3 dropped", SS3 + "z" + "q", {0x1071}},
    {"stray continuation bytes dropped", "\x80\xBF" "a\xC3" "b", {0x1E61, 0x3062}},
    {"unfinished sequence at the end dropped", "a" + CSI + "1;5", {0x1E61}},
    {"ESC [ then silence is Alt+[", CSI, {0x1A00}},
    {"ESC O then silence is Alt+O", SS3 + "x" + SS3, {0x4838, 0x1800}},
    {"ESC ESC O then silence is Alt+O", E + SS3, {0x1800}},
    {"keypad application operators", SS3 + "k" + SS3 + "m" + SS3 + "n" + SS3 + "l" + SS3 + "X",
     {0x4E2B, 0x4A2D, 0x532E, 0x332C, 0x0D3D}},
    {"keypad application digits",
     SS3 + "q" + SS3 + "r" + SS3 + "s" + SS3 + "t" + SS3 + "v" + SS3 + "w" + SS3 + "x",
     {0x4F31, 0x5032, 0x5133, 0x4B34, 0x4D36, 0x4737, 0x4838}},
    {"keypad centre SS3 E", SS3 + "E", {0x4C00}},
    {"kitty keypad characters",
     CSI + "57399u" + CSI + "57408u" + CSI + "57409u" + CSI + "57410u" + CSI + "57411u" + CSI +
         "57412u" + CSI + "57413u",
     {0x5230, 0x4939, 0x532E, 0xE02F, 0x372A, 0x4A2D, 0x4E2B}},
    {"kitty keypad navigation",
     CSI + "57417u" + CSI + "57418u" + CSI + "57419u" + CSI + "57420u" + CSI + "57421u" + CSI +
         "57422u" + CSI + "57423u" + CSI + "57424u" + CSI + "57425u" + CSI + "57426u",
     {0x4B00, 0x4D00, 0x4800, 0x5000, 0x4900, 0x5100, 0x4700, 0x4F00, 0x5200, 0x5300}},
    {"kitty Ctrl and Alt keypad Enter", CSI + "57414;5u" + CSI + "57414;3u", {0xE00A, 0xA600}},
    {"rxvt Ctrl PgUp PgDn Ins, Ctrl+Shift", CSI + "5^" + CSI + "6^" + CSI + "2^" + CSI + "5@",
     {0x84E0, 0x76E0, 0x92E0, 0x84E0}},
    {"rxvt Ctrl and Shift arrows",
     SS3 + "a" + SS3 + "b" + CSI + "b" + CSI + "c" + CSI + "d" + CSI + "2$",
     {0x8DE0, 0x91E0, KeyDown, KeyRight, KeyLeft, KeyInsert}},
    {"xterm Ctrl Up Down Ins Del", CSI + "1;5A" + CSI + "1;5B" + CSI + "2;5~" + CSI + "3;5~",
     {0x8DE0, 0x91E0, 0x92E0, 0x93E0}},
    {"xterm Alt grey keys",
     CSI + "1;3H" + CSI + "1;3A" + CSI + "5;3~" + CSI + "1;3C" + CSI + "1;3F" + CSI + "6;3~" +
         CSI + "2;3~" + CSI + "3;3~",
     {0x9700, 0x9800, 0x9900, 0x9D00, 0x9F00, 0xA100, 0xA200, 0xA300}},
    {"Alt before Ctrl before Shift", CSI + "1;7C" + CSI + "1;6C" + CSI + "1;4C" + CSI + "1;8C",
     {0x9D00, KeyCtrlRight, 0x9D00, 0x9D00}},
    {"F11 F12 with modifiers",
     CSI + "23;2~" + CSI + "24;2~" + CSI + "23;5~" + CSI + "24;5~" + CSI + "23;3~",
     {0x8700, 0x8800, 0x8900, 0x8A00, 0x8B00}},
    {"F keys at the ends of the modified ranges", CSI + "21;3~" + CSI + "21;2~" + SS3 + "1;3P",
     {0x7100, 0x5D00, 0x6800}},
    {"Ctrl punctuation bytes", "\x1C\x1D\x1E\x1F", {0x2B1C, 0x1B1D, 0x071E, 0x0C1F}},
    {"Ctrl Tab, Enter, Space, Backspace by CSI u",
     CSI + "9;5u" + CSI + "13;5u" + CSI + "32;5u" + CSI + "127;5u",
     {0x9400, 0x1C0A, 0x0300, 0x0E7F}},
    {"Alt Tab, Enter, Backspace, Esc by CSI u",
     CSI + "9;3u" + CSI + "13;3u" + CSI + "127;3u" + CSI + "27;3u",
     {0xA500, 0x1C00, 0x0E00, 0x0100}},
    {"Alt with punctuation",
     E + "]" + E + ";" + E + "'" + E + "`" + E + "\\" + E + "," + E + "." + E + "/" + E + "-",
     {0x1B00, 0x2700, 0x2800, 0x2900, 0x2B00, 0x3300, 0x3400, 0x3500, 0x8200}},
    {"modifyOtherKeys Ctrl-C is a break", CSI + "27;5;99~", {Break}},
    {"NUL", std::string(1, '\0'), {0x0300}},
    // Bracketed paste: characters typed, nothing else acts.
    {"paste types printable ASCII", PasteStart + "aZ 1~" + PasteEnd,
     {0x1E61, 0x2C5A, 0x3920, 0x0231, 0x297E}},
    {"paste drops control bytes",
     PasteStart + "a\r\n\t\x7F\x08\x01\x1A" + std::string(1, '\0') + "b" + PasteEnd,
     {0x1E61, 0x3062}},
    {"paste drops Ctrl-C, no break", PasteStart + "\x03" + "a" + PasteEnd, {0x1E61}},
    {"paste drops escape sequences whole",
     PasteStart + "a" + CSI + "A" + SS3 + "P" + CSI + "1;5C" + CSI + "[A" + CSI + "27u" + E + "x" +
         E + "\r" + CSI + "99;5u" + "b" + PasteEnd,
     {0x1E61, 0x3062}},
    {"paste types UTF-8 of the code page only",
     PasteStart + "\xD0\x90\xC3\xA9\xE2\x94\x90" + PasteEnd, {0x0080, 0x00CF}},
    {"paste: broken sequence and character dropped, the next byte kept",
     PasteStart + CSI + "1;\r" + "a" + "\xD0" + "b" + CSI + "1\xD0\x90" + PasteEnd,
     {0x1E61, 0x3062, 0x0080}},
    {"paste: ESC before the end marker", PasteStart + "a" + E + PasteEnd + "b", {0x1E61, 0x3062}},
    {"keys act again after a paste", PasteStart + "2\r" + PasteEnd + "\r" + CSI + "A" + E + E,
     {0x0332, KeyEnter, KeyUp, 0x0100}},
    {"a second start marker inside a paste", PasteStart + "a" + PasteStart + "\r" + PasteEnd + "\r",
     {0x1E61, KeyEnter}},
    {"Alt before the start marker", E + PasteStart + "\r" + PasteEnd, {}},
    {"an end marker alone is dropped", PasteEnd + "\r", {KeyEnter}},
};

// All three tests below run over the whole table, so a row added there is tried in every way of
// splitting.
class SequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceTest, DecodesWhole) {
  EXPECT_EQ(Decode(GetParam().bytes, Options()), GetParam().keys);
}

// The single size 1 is cycled, so every sequence is cut at each of its bytes and the decoder must
// carry its state from call to call.
TEST_P(SequenceTest, DecodesByteByByte) {
  EXPECT_EQ(Decode(GetParam().bytes, Options(), {1}), GetParam().keys);
}

TEST_P(SequenceTest, DecodesInRandomSplits) {
  // Seeded from the row's length, so a split that fails comes back the same on the next run.
  std::mt19937 random(static_cast<unsigned>(GetParam().bytes.size()) * 7919u);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::size_t> chunks;
    // Eight sizes from 1 to 5; the 1 + keeps a size from being 0, on which Decode would never end.
    // Longer inputs go round the eight again.
    for (int index = 0; index < 8; ++index) chunks.push_back(1 + random() % 5);
    EXPECT_EQ(Decode(GetParam().bytes, Options(), chunks), GetParam().keys) << "round " << round;
  }
}

// No name generator is given, so the rows are numbered: the labels hold characters that a test
// name may not. PrintTo shows them instead.
INSTANTIATE_TEST_SUITE_P(TerminalFamilies, SequenceTest, testing::ValuesIn(SequenceCases));

// What the bytes 7F and 08 must mean under one erase character.
struct EraseCase {
  uint8_t erase;
  KeyCode of7F;
  KeyCode of08;
};

// The erase character is Backspace and the other byte is Ctrl+H. With 0x08 the two change places;
// with 0x00, which is neither byte, the answer is the same as for 0x7F.
TEST(KeyDecoderErase, VeraseDecidesBackspaceAndCtrlH) {
  const EraseCase cases[] = {
      {0x7F, KeyBackspace, KeyCtrlH}, {0x08, KeyCtrlH, KeyBackspace}, {0x00, KeyBackspace, KeyCtrlH}};
  for (const EraseCase& c : cases) {
    EXPECT_EQ(Decode("\x7F\x08", Options(c.erase)), (std::vector<KeyCode>{c.of7F, c.of08}))
        << "VERASE " << int(c.erase);
  }
}

// Globals because the option is a plain function pointer and can carry no state of its own. They
// outlive a test, so each use sets them first.
bool ctrlNow = false;
int ctrlQueries = 0;
bool FakeCtrlHeld() {
  ++ctrlQueries;
  return ctrlNow;
}

// On a console that sends the same bytes for an arrow with or without Ctrl, the callback supplies
// the difference: CSI C is KeyCtrlRight while it says true and KeyRight while it says false.
TEST(KeyDecoderLinuxConsole, CtrlComesFromTheShiftState) {
  const std::string bytes = CSI + "C" + CSI + "1~" + CSI + "4~" + CSI + "D";
  ctrlNow = true;
  EXPECT_EQ(Decode(bytes, Options(0x7F, FakeCtrlHeld)),
            (std::vector<KeyCode>{KeyCtrlRight, KeyCtrlHome, KeyCtrlEnd, KeyCtrlLeft}));
  ctrlNow = false;
  EXPECT_EQ(Decode(bytes, Options(0x7F, FakeCtrlHeld)),
            (std::vector<KeyCode>{KeyRight, KeyHome, KeyEnd, KeyLeft}));
  // Without the callback the same bytes are plain keys; F keys and letters never ask.
  EXPECT_EQ(Decode(CSI + "C", Options()), (std::vector<KeyCode>{KeyRight}));
  // The decodes above have already asked, so the count starts again here.
  ctrlQueries = 0;
  ctrlNow = true;
  // Ctrl counts as held, yet none of these may ask: an F key, a letter, and an arrow that brings
  // its own modifier. 1;2C says Shift, so it stays KeyRight although the callback would have said
  // Ctrl.
  EXPECT_EQ(Decode(CSI + "[A" + "x" + CSI + "1;2C", Options(0x7F, FakeCtrlHeld)),
            (std::vector<KeyCode>{0x3B00, 0x2D78, KeyRight}));
  EXPECT_EQ(ctrlQueries, 0);
}

TEST(KeyDecoderTimeout, EscWaitsForSilence) {
  KeyDecoder decoder;
  StartKeyDecoder(decoder, Options());
  DecodedKeys out;
  const uint8_t esc = 0x1B;
  DecodeKeyBytes(decoder, &esc, 1, out);
  // The answer is how long to wait for more bytes. An ESC may still be the start of a sequence or
  // of an Alt key, so no event is given yet.
  EXPECT_EQ(KeyDecoderSilenceMs(decoder), KeyDecoderEscapeTimeoutMs);
  EXPECT_EQ(out.count, 0u);
  ExpireKeyDecoder(decoder, out);
  EXPECT_EQ(KeyDecoderSilenceMs(decoder), -1);
  ASSERT_EQ(Events(out), (std::vector<KeyCode>{KeyEsc}));
  // After the timeout a following letter is a letter, not Alt.
  const uint8_t e = 'e';
  // The same decoder and the same out go on, so the list keeps the KeyEsc and adds 0x1265, scan
  // code 12 with the character e. Had the ESC still been pending, this would be KeyAltE.
  DecodeKeyBytes(decoder, &e, 1, out);
  EXPECT_EQ(Events(out), (std::vector<KeyCode>{KeyEsc, 0x1265}));
}

// A paste whose end marker never comes ends after its own, longer silence, even with an ESC
// standing last in it; what stood unfinished is dropped and keys act again.
TEST(KeyDecoderTimeout, PasteWithoutEndMarkerEndsAfterItsSilence) {
  KeyDecoder decoder;
  StartKeyDecoder(decoder, Options());
  DecodedKeys out;
  // Leaves two things open at once, the paste and the ESC at its end; the paste's wait is the one
  // reported.
  const std::string bytes = PasteStart + "a\r" + E;
  DecodeKeyBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  EXPECT_EQ(KeyDecoderSilenceMs(decoder), KeyDecoderPasteTimeoutMs);
  EXPECT_GT(KeyDecoderPasteTimeoutMs, KeyDecoderEscapeTimeoutMs);
  // One call closes both. The ESC is dropped and not turned into KeyEsc, as the final list shows.
  ExpireKeyDecoder(decoder, out);
  EXPECT_EQ(KeyDecoderSilenceMs(decoder), -1);
  const uint8_t enter = '\r';
  DecodeKeyBytes(decoder, &enter, 1, out);
  // The Enter is the one sent after the timeout; the "\r" inside the paste gave nothing.
  EXPECT_EQ(Events(out), (std::vector<KeyCode>{0x1E61, KeyEnter}));
}

TEST(KeyDecoderTimeout, NothingPendingBetweenKeys) {
  KeyDecoder decoder;
  StartKeyDecoder(decoder, Options());
  DecodedKeys out;
  const std::string bytes = CSI + "A" + "q";
  DecodeKeyBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  // A finished key leaves nothing to wait for, so the later call to ExpireKeyDecoder adds no
  // event.
  EXPECT_EQ(KeyDecoderSilenceMs(decoder), -1);
  ExpireKeyDecoder(decoder, out);
  EXPECT_EQ(Events(out), (std::vector<KeyCode>{KeyUp, 0x1071}));
}

TEST(KeyDecoderGarbage, RandomBytesNeverTypeSequenceInsides) {
  // Whatever comes before, a complete sequence after a resynchronising Enter decodes.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::string garbage;
    // Keeps the low eight bits, so ESC, control bytes and broken UTF-8 can all turn up.
    for (int index = 0; index < 12; ++index) garbage.push_back(static_cast<char>(random()));
    // If the garbage ends inside a CSI sequence, the "\r" breaks it off, and the sequence that
    // follows starts afresh.
    const std::vector<KeyCode> keys = Decode(garbage + "\r" + CSI + "1;5C", Options());
    // Asserted because back() on an empty vector is undefined.
    ASSERT_GE(keys.size(), 1u);
    // Looks at the last key alone, since the garbage may well have typed keys of its own.
    EXPECT_EQ(keys.back(), KeyCtrlRight) << "round " << round;
  }
}

TEST(KeyDecoderCapacity, OverflowIsCountedNotWritten) {
  KeyDecoder decoder;
  StartKeyDecoder(decoder, Options());
  DecodedKeys out;
  // Each a is one event, so ten more than fit are sent in one call: the count stops at the
  // capacity and the ten are told in dropped.
  const std::string bytes(DecodedKeysCapacity + 10, 'a');
  DecodeKeyBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  EXPECT_EQ(out.count, DecodedKeysCapacity);
  EXPECT_EQ(out.dropped, 10u);
}

}  // namespace

namespace {

// Which keys a paste typed: the mark follows the markers, across any split of the bytes.
TEST(KeyDecoderPaste, MarksTheCharactersOfAPasteOnly) {
  // Seven things in a row: a typed, b pasted, Enter and Up inside the paste giving nothing, c
  // pasted, then d and Up after the end marker. Five events remain, of which the second and third
  // are marked.
  const std::string bytes = "a" + PasteStart + "b\r" + E + "[Ac" + PasteEnd + "d" + CSI + "A";
  // From one byte at a time up to everything at once, with a fresh decoder and list each time so
  // that no split can help the next.
  for (std::size_t split = 1; split <= bytes.size(); ++split) {
    KeyDecoder decoder;
    StartKeyDecoder(decoder, Options());
    DecodedKeys out;
    for (std::size_t at = 0; at < bytes.size(); at += split) {
      DecodeKeyBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                     std::min(split, bytes.size() - at), out);
    }
    // Asserted, not just expected: the loop below indexes the five marks by out.count and would
    // run past them if more events came.
    ASSERT_EQ(Events(out), (std::vector<KeyCode>{0x1E61, 0x3062, 0x2E63, 0x2064, KeyUp}))
        << "split " << split;
    const std::vector<bool> pasted = {false, true, true, false, false};
    for (std::size_t index = 0; index < out.count; ++index)
      EXPECT_EQ(out.events[index].pasted, pasted[index]) << "split " << split << " key " << index;
  }
}

}  // namespace

namespace {

// A terminal's own key strings: matched whole where the decoder's reading of a sequence
// ends, before what it would make of them; split anywhere; keys before and after, and the
// decoder's own sequences, as ever.
TEST(TerminalKeys, TheEntrysStringsNameTheirKeys) {
  KeyDecoderOptions options = Options();
  // Two literals, since A is a hex digit and would otherwise become part of the escape.
  AddTerminalKey(options.terminalKeys, "\x1B" "A", TerminalKeyName::Up);       // VT52's, Alt+A otherwise
  AddTerminalKey(options.terminalKeys, "\x1B[P", TerminalKeyName::Delete);    // F1 otherwise
  AddTerminalKey(options.terminalKeys, "\x1B[[F", TerminalKeyName::F12);      // nothing otherwise
  AddTerminalKey(options.terminalKeys, "x", TerminalKeyName::Home);           // no ESC: left out
  AddTerminalKey(options.terminalKeys, "\x1B[0123456789012345~", TerminalKeyName::End);  // too long
  // Five were offered. The one without ESC and the one of 19 bytes are left out without spoiling
  // those added before them.
  ASSERT_EQ(options.terminalKeys.count, 3u);
  struct TerminalKeyCase {
    const char* what;
    std::string bytes;
    std::vector<KeyCode> keys;
  };
  // The longer-sequence row has CSI P's final letter but parameters before it, so it is Ctrl+F1,
  // 0x5E00, and not Delete. In the last row the ESC breaks off CSI 1, and ESC A is then matched
  // from its own start.
  const TerminalKeyCase cases[] = {
      {"VT52 up", E + "A", {KeyUp}},
      {"Delete for CSI P", CSI + "P", {KeyDelete}},
      {"F12 by a form of its own", CSI + "[F", {0x8600}},
      {"between characters", "a" + E + "A" + "b", {0x1E61, KeyUp, 0x3062}},
      {"the decoder's own beside them", CSI + "A" + CSI + "P" + SS3 + "P", {KeyUp, KeyDelete, 0x3B00}},
      {"a longer sequence is not the key", CSI + "1;5P", {0x5E00}},
      {"after an unfinished one", CSI + "1" + E + "A", {KeyUp}},
  };
  // Decode takes the options by value, so the same set of strings serves every case and both ways
  // of feeding.
  for (const TerminalKeyCase& c : cases) {
    EXPECT_EQ(Decode(c.bytes, options), c.keys) << c.what;
    EXPECT_EQ(Decode(c.bytes, options, {1}), c.keys) << c.what << ", a byte at a time";
  }
  // Without them the same bytes read as before.
  EXPECT_EQ(Decode(E + "A", Options()), std::vector<KeyCode>{0x1E00});
  EXPECT_EQ(Decode(CSI + "P", Options()), std::vector<KeyCode>{0x3B00});
}

}  // namespace

namespace {

// The terminal's answers to a device attributes query are no keys: they are counted, and
// an ESC just before one (a lone Esc, or a sequence whose rest comes after) stands again.
TEST(AttributeReports, AreCountedAndTypeNothing) {
  struct ReportCase {
    const char* what;
    std::string bytes;
    std::vector<KeyCode> keys;
    // How many answers must be counted, apart from the keys; a private sequence ending in x and
    // not c counts 0.
    std::size_t reports;
  };
  const std::string Answer = CSI + "?1;2c";
  // In the split row an ESC is pending when the whole answer arrives. The answer is counted, the
  // ESC is still there, and "[A" completes it to KeyUp. Without that, the two ESC together would
  // read as Alt+Esc and the rest would be typed as characters.
  const ReportCase cases[] = {
      {"alone", Answer, {}, 1},
      {"between keys", "a" + Answer + "b", {0x1E61, 0x3062}, 1},
      {"the Linux console's", CSI + "?6c" + CSI + "A", {KeyUp}, 1},
      {"after a lone Esc", E + Answer, {KeyEsc}, 1},
      {"inside a key's sequence split", E + Answer + "[A", {KeyUp}, 1},
      {"inside a paste's end marker split", PasteStart + "x" + E + Answer + "[201~" + "y", {0x2D78, 0x1579}, 1},
      {"two", Answer + Answer, {}, 2},
      // Other private CSI forms are still nothing at all.
      {"no answer", CSI + "?1;2x", {}, 0},
  };
  for (const ReportCase& c : cases) {
    // Once whole and once a byte at a time. The feeding loop is written out here because Decode
    // returns the events alone, and the count of reports is needed too.
    for (const std::vector<std::size_t>& chunks : {std::vector<std::size_t>{}, std::vector<std::size_t>{1}}) {
      KeyDecoder decoder;
      StartKeyDecoder(decoder, Options());
      DecodedKeys out;
      std::size_t at = 0;
      for (std::size_t step = 0; at < c.bytes.size(); ++step) {
        const std::size_t size = chunks.empty() ? c.bytes.size() : std::min(chunks[step % chunks.size()], c.bytes.size() - at);
        DecodeKeyBytes(decoder, reinterpret_cast<const uint8_t*>(c.bytes.data()) + at, size, out);
        at += size;
      }
      // The row with a lone ESC before the answer depends on this: the ESC becomes KeyEsc only
      // when the silence has passed.
      ExpireKeyDecoder(decoder, out);
      EXPECT_EQ(Events(out), c.keys) << c.what;
      EXPECT_EQ(out.attributeReports, c.reports) << c.what;
    }
  }
}

}  // namespace
