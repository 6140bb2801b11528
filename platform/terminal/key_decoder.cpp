#include "platform/terminal/key_decoder.h"

#include <iterator>
#include <string_view>

#include "platform/emulated_pc/key_codes.h"
#include "platform/text/mik_glyphs.h"
#include "platform/text/text.h"
#include "platform/text/utf8.h"

namespace {

constexpr uint8_t Esc = 0x1B;
constexpr KeyCode CtrlCKey = 0x2E03;  // Ctrl-C is Ctrl-Break here: signals are off

enum Modifier : uint8_t { ShiftHeld = 1, AltHeld = 2, CtrlHeld = 4 };

using Named = TerminalKeyName;
using enum TerminalKeyName;
constexpr bool IsCursorBlock(Named key) { return key <= Delete; }

// What the BIOS gives for each key alone and with Shift, Ctrl or Alt (0: nothing).
struct ModifiedCodes {
  KeyCode plain, shift, ctrl, alt;
};
constexpr ModifiedCodes NamedCodes[static_cast<int>(Count)] = {
    {0x48E0, 0x48E0, 0x8DE0, 0x9800}, {0x50E0, 0x50E0, 0x91E0, 0xA000},
    {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}, {0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {0x47E0, 0x47E0, 0x77E0, 0x9700}, {0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {0x49E0, 0x49E0, 0x84E0, 0x9900}, {0x51E0, 0x51E0, 0x76E0, 0xA100},
    {0x52E0, 0x52E0, 0x92E0, 0xA200}, {0x53E0, 0x53E0, 0x93E0, 0xA300},
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
    {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},
    {0x4C00, 0x4C00, 0x8F00, 0x0000}, {0x0F00, 0x0F00, 0x9400, 0xA500},
};

// Alt takes precedence over Ctrl, Ctrl over Shift, as with the BIOS.
KeyCode Pick(const ModifiedCodes& codes, int modifiers) {
  if (modifiers & AltHeld) return codes.alt;
  if (modifiers & CtrlHeld) return codes.ctrl;
  if (modifiers & ShiftHeld) return codes.shift;
  return codes.plain;
}

// Final letters of CSI and SS3 sequences; rxvt's lower-case arrows imply a modifier.
struct LetterKey {
  uint8_t final;
  Named key;
  uint8_t csiModifiers;
  uint8_t ss3Modifiers;
};
constexpr LetterKey LetterKeys[] = {
    {'A', Up, 0, 0},     {'B', Down, 0, 0},   {'C', Right, 0, 0},  {'D', Left, 0, 0},
    {'H', Home, 0, 0},   {'F', End, 0, 0},    {'E', Center, 0, 0}, {'G', Center, 0, 0},
    {'Z', BackTab, 0, 0}, {'P', F1, 0, 0},    {'Q', F2, 0, 0},     {'R', F3, 0, 0},
    {'S', F4, 0, 0},
    {'a', Up, ShiftHeld, CtrlHeld},   {'b', Down, ShiftHeld, CtrlHeld},
    {'c', Right, ShiftHeld, CtrlHeld}, {'d', Left, ShiftHeld, CtrlHeld},
};

// The number of CSI n ~ (and rxvt's n ^, n $, n @).
struct TildeKey {
  uint8_t number;
  Named key;
};
constexpr TildeKey TildeKeys[] = {
    {1, Home},  {2, Insert}, {3, Delete}, {4, End},  {5, PageUp}, {6, PageDown}, {7, Home},
    {8, End},   {11, F1},    {12, F2},    {13, F3},  {14, F4},    {15, F5},      {17, F6},
    {18, F7},   {19, F8},    {20, F9},    {21, F10}, {23, F11},   {24, F12},
};

// rxvt's finals for modified ~ keys.
struct RxvtFinal {
  uint8_t final;
  uint8_t modifiers;
};
constexpr RxvtFinal RxvtFinals[] = {
    {'~', 0}, {'^', CtrlHeld}, {'$', ShiftHeld}, {'@', CtrlHeld | ShiftHeld}};

// Numeric keypad: application-mode SS3 finals and kitty's code points.
struct KeypadKey {
  uint8_t ss3Final;  // 0: none
  uint32_t kittyCode;
  KeyCode key;
};
constexpr KeypadKey KeypadKeys[] = {
    {'p', 57399, 0x5230}, {'q', 57400, 0x4F31}, {'r', 57401, 0x5032}, {'s', 57402, 0x5133},
    {'t', 57403, 0x4B34}, {'u', 57404, 0x4C35}, {'v', 57405, 0x4D36}, {'w', 57406, 0x4737},
    {'x', 57407, 0x4838}, {'y', 57408, 0x4939}, {'n', 57409, 0x532E}, {'o', 57410, 0xE02F},
    {'j', 57411, 0x372A}, {'m', 57412, 0x4A2D}, {'k', 57413, 0x4E2B}, {'M', 57414, 0xE00D},
    {'X', 57415, 0x0D3D}, {'l', 57416, 0x332C}, {0, 57417, 0x4B00},   {0, 57418, 0x4D00},
    {0, 57419, 0x4800},   {0, 57420, 0x5000},   {0, 57421, 0x4900},   {0, 57422, 0x5100},
    {0, 57423, 0x4700},   {0, 57424, 0x4F00},   {0, 57425, 0x5200},   {0, 57426, 0x5300},
    {0, 57427, 0x4C00},
};

KeyCode KeypadCode(KeyCode key, int modifiers) {
  if (key != KeyKeypadEnter) return key;
  return Pick({KeyKeypadEnter, KeyKeypadEnter, 0xE00A, 0xA600}, modifiers);
}

// Bracketed paste: CSI 200 ~ opens a paste, CSI 201 ~ closes it.
struct PasteMarker {
  uint32_t number;
  bool opens;
};
constexpr PasteMarker PasteMarkers[] = {{200, true}, {201, false}};

// Inside a paste only characters are typed: what a byte yields is kept when it is a
// printable character and the byte came between keys or inside a UTF-8 character. A
// sequence is still read whole, so that none of its bytes types anything and the end
// marker is found, but nothing of it acts. By the phase the byte finds.
constexpr bool PasteTypesIn[] = {
    true,   // Ground
    false,  // Escape
    false,  // Csi
    false,  // LinuxFKey
    false,  // Ss3
    true,   // Utf8
    false,  // Dropping
};
static_assert(std::size(PasteTypesIn) == static_cast<std::size_t>(KeyDecoderPhase::Dropping) + 1);

// Alt with a character key: the key's scan code and no character; the digit row and the
// keys beside it have codes of their own.
KeyCode AltCharacter(uint32_t code) {
  constexpr std::string_view DigitRow = "1234567890-=";
  if (code < 0x80) code = static_cast<uint8_t>(AsciiLower(static_cast<char>(code)));
  if (const auto at = DigitRow.find(static_cast<char>(code)); code < 0x80 && at != DigitRow.npos)
    return MakeKey(static_cast<uint8_t>(0x78 + at), 0);
  switch (code) {
    case 0x1B: return 0x0100;
    case 0x08: case 0x7F: return 0x0E00;
    case 0x0D: return 0x1C00;
    case 0x09: return 0xA500;
    default: break;
  }
  if (code >= 0x20 && code < 0x7F) return MakeKey(ScanCodeOfCharacter(static_cast<uint8_t>(code)), 0);
  return 0;
}

// A single byte typed on its own.
KeyCode ByteKey(const KeyDecoder& decoder, uint8_t byte) {
  const uint8_t erase = decoder.options.eraseCharacter == 0x08 ? 0x08 : 0x7F;
  if (byte == erase) return KeyBackspace;
  if (byte == 0x08 || byte == 0x7F) return KeyCtrlH;
  switch (byte) {
    case 0x00: return 0x0300;
    case 0x0A: return KeyKeypadEnter;  // tmux sends it for keypad Enter
    case 0x0D: return KeyEnter;
    default: return byte < 0x80 ? KeyOfCharacter(byte) : 0;
  }
}

// Ctrl with a character key, as the modifier protocols report it.
KeyCode CtrlCharacter(uint32_t code) {
  switch (code) {
    case 0x0D: return 0x1C0A;
    case 0x08: case 0x7F: return 0x0E7F;
    case 0x09: return 0x9400;
    case '2': case ' ': return 0x0300;
    case '6': return 0x071E;
    case '-': return 0x0C1F;
    default: break;
  }
  if ((code >= '@' && code <= '_') || (code >= 'a' && code <= 'z')) {
    const auto character = static_cast<uint8_t>(code);
    return MakeKey(ScanCodeOfCharacter(character), character & 0x1F);
  }
  return 0;
}

KeyCode NonAsciiKey(uint32_t code) {
  if (code > 0x10FFFF) return 0;
  char text[4];
  const std::size_t length = EncodeUtf8Character(code, text);
  return MakeKey(0, MikByteOfGlyph(std::string_view(text, length)));
}

// A character key reported with its code point and modifiers (CSI u, modifyOtherKeys).
KeyCode CharacterKey(const KeyDecoder& decoder, uint32_t code, int modifiers) {
  for (const KeypadKey& keypad : KeypadKeys) {
    if (keypad.kittyCode == code) return KeypadCode(keypad.key, modifiers);
  }
  if (code >= 0x80) return NonAsciiKey(code);
  if (modifiers & AltHeld) return AltCharacter(code);
  if (modifiers & CtrlHeld) {
    if (const KeyCode key = CtrlCharacter(code)) return key;
  }
  if (modifiers & ShiftHeld) code = static_cast<uint8_t>(AsciiUpper(static_cast<char>(code)));  // ASCII here
  if (code == 0x1B) return KeyEsc;
  return ByteKey(decoder, static_cast<uint8_t>(code));
}

// xterm's modifier parameter: 1 + Shift 1 | Alt 2 | Ctrl 4 | Meta 8 (kitty adds lock bits).
int ModifiersOfParameter(uint32_t parameter) {
  if (parameter < 2) return 0;
  const uint32_t bits = parameter - 1;
  int modifiers = bits & (ShiftHeld | AltHeld | CtrlHeld);
  if (bits & (8 | 32)) modifiers |= AltHeld;
  return modifiers;
}

void Emit(DecodedKeys& out, KeyCode key, bool isBreak = false) {
  if (key == 0 && !isBreak) return;
  if (key == CtrlCKey) isBreak = true;
  if (out.count == DecodedKeysCapacity) {
    ++out.dropped;
    return;
  }
  out.events[out.count++] = isBreak ? DecodedKey{0, true, false} : DecodedKey{key, false, false};
}

void ResetSequence(KeyDecoder& decoder, KeyDecoderPhase phase) {
  decoder.phase = phase;
  decoder.intermediate = 0;
  decoder.parameterCount = 0;
  for (uint32_t& parameter : decoder.parameters) parameter = 0;
  decoder.eventType = 0;
  decoder.subParameter = false;
}

void ToGround(KeyDecoder& decoder) {
  ResetSequence(decoder, KeyDecoderPhase::Ground);
  decoder.alt = false;
  decoder.utf8Length = 0;
  decoder.utf8Expected = 0;
}

uint32_t Parameter(const KeyDecoder& decoder, int index) {
  return index < decoder.parameterCount ? decoder.parameters[index] : 0;
}

// A named key: the ESC prefix adds Alt; on the Linux console an unmodified cursor key
// asks whether Ctrl is held.
KeyCode NamedKeyCode(const KeyDecoder& decoder, Named key, int modifiers, bool modifierGiven) {
  if (!modifierGiven && decoder.options.ctrlHeld && IsCursorBlock(key) &&
      decoder.options.ctrlHeld())
    modifiers |= CtrlHeld;
  if (decoder.alt) modifiers |= AltHeld;
  return Pick(NamedCodes[static_cast<int>(key)], modifiers);
}

const LetterKey* FindLetter(uint8_t final) {
  for (const LetterKey& letter : LetterKeys) {
    if (letter.final == final) return &letter;
  }
  return nullptr;
}

KeyCode DispatchTilde(const KeyDecoder& decoder, int finalModifiers) {
  const uint32_t number = Parameter(decoder, 0);
  if (number == 27 && finalModifiers == 0) {  // modifyOtherKeys: 27 ; modifiers ; code ~
    int modifiers = ModifiersOfParameter(Parameter(decoder, 1));
    if (decoder.alt) modifiers |= AltHeld;
    return CharacterKey(decoder, Parameter(decoder, 2), modifiers);
  }
  for (const TildeKey& tilde : TildeKeys) {
    if (tilde.number != number) continue;
    const bool given = decoder.parameterCount >= 2 || finalModifiers != 0;
    return NamedKeyCode(decoder, tilde.key, finalModifiers | ModifiersOfParameter(Parameter(decoder, 1)),
                    given);
  }
  return 0;
}

KeyCode DispatchCsi(const KeyDecoder& decoder, uint8_t final) {
  if (decoder.intermediate != 0) return 0;  // replies and private forms
  if (decoder.eventType == 3) return 0;     // a key's release
  for (const RxvtFinal& rxvt : RxvtFinals) {
    if (rxvt.final == final) return DispatchTilde(decoder, rxvt.modifiers);
  }
  if (final == 'u') {
    int modifiers = ModifiersOfParameter(Parameter(decoder, 1));
    if (decoder.alt) modifiers |= AltHeld;
    return CharacterKey(decoder, Parameter(decoder, 0), modifiers);
  }
  const LetterKey* letter = FindLetter(final);
  if (letter == nullptr) return 0;
  // CSI 1;5C, and defensively the legacy CSI 5C.
  const uint32_t parameter =
      decoder.parameterCount >= 2 ? Parameter(decoder, 1) : Parameter(decoder, 0);
  const int modifiers = letter->csiModifiers | ModifiersOfParameter(parameter);
  return NamedKeyCode(decoder, letter->key, modifiers, modifiers != 0);
}

KeyCode DispatchSs3(const KeyDecoder& decoder, uint8_t final) {
  // SS3 5P and SS3 1;5P carry a modifier like CSI does.
  const uint32_t parameter =
      decoder.parameterCount >= 2 ? Parameter(decoder, 1) : Parameter(decoder, 0);
  int modifiers = ModifiersOfParameter(parameter);
  if (decoder.alt) modifiers |= AltHeld;
  for (const KeypadKey& keypad : KeypadKeys) {
    if (keypad.ss3Final == final) return KeypadCode(keypad.key, modifiers);
  }
  const LetterKey* letter = FindLetter(final);
  if (letter == nullptr) return 0;
  modifiers |= letter->ss3Modifiers;
  return NamedKeyCode(decoder, letter->key, modifiers, modifiers != 0);
}

void StartUtf8(KeyDecoder& decoder, uint8_t byte) {
  const int expected = Utf8SequenceLength(byte);
  if (expected < 2) return;  // not a lead byte: dropped
  decoder.phase = KeyDecoderPhase::Utf8;
  decoder.utf8[0] = byte;
  decoder.utf8Length = 1;
  decoder.utf8Expected = expected;
}

void OnGround(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  if (byte == Esc) {
    ResetSequence(decoder, KeyDecoderPhase::Escape);
    return;
  }
  if (byte >= 0x80) {
    StartUtf8(decoder, byte);
    return;
  }
  Emit(out, ByteKey(decoder, byte));
}

bool IsFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsSequenceBreaker(uint8_t byte) { return byte < 0x20 || byte >= 0x7F; }

void AfterEscape(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  switch (byte) {
    case Esc:
      if (decoder.alt) Emit(out, AltCharacter(Esc));  // a third ESC: the first pair was Alt+Esc
      decoder.alt = !decoder.alt;
      return;
    case '[': ResetSequence(decoder, KeyDecoderPhase::Csi); return;
    case 'O': ResetSequence(decoder, KeyDecoderPhase::Ss3); return;
    default: break;
  }
  if (byte == 0x09) {  // the Linux console's Shift+Tab
    Emit(out, Pick(NamedCodes[static_cast<int>(BackTab)], decoder.alt ? AltHeld : 0));
    ToGround(decoder);
    return;
  }
  if (byte == 0x03 || byte >= 0x80) {  // no Alt form: the ESC was a key of its own
    Emit(out, decoder.alt ? AltCharacter(Esc) : KeyCode{KeyEsc});
    ToGround(decoder);
    OnGround(decoder, byte, out);
    return;
  }
  const KeyCode key = byte < 0x20 && CtrlCharacter(byte | 0x40) != 0 && byte != 0x08 &&
                              byte != 0x0D
                          ? AltCharacter(byte | 0x60)  // Alt+Ctrl+letter: Alt wins
                          : AltCharacter(byte);
  Emit(out, key);
  ToGround(decoder);
}

// Digits, ';' and ':' of a CSI or SS3; false when the byte is none of them.
bool TakeParameterByte(KeyDecoder& decoder, uint8_t byte) {
  constexpr uint32_t Saturation = 0xFFFFFF;
  if (byte >= '0' && byte <= '9') {
    if (decoder.parameterCount == 0) decoder.parameterCount = 1;
    uint32_t& value = decoder.subParameter ? decoder.eventType
                                           : decoder.parameters[decoder.parameterCount - 1];
    const bool counts = !decoder.subParameter || decoder.parameterCount == 2;
    if (counts && value < Saturation) value = value * 10 + (byte - '0');
    return true;
  }
  if (byte == ';') {
    if (decoder.parameterCount == 0) decoder.parameterCount = 1;
    if (decoder.parameterCount == KeyDecoderMaxParameters) {
      decoder.phase = KeyDecoderPhase::Dropping;
      return true;
    }
    ++decoder.parameterCount;
    decoder.subParameter = false;
    return true;
  }
  if (byte == ':') {
    if (decoder.parameterCount == 0) decoder.parameterCount = 1;
    if (decoder.subParameter || decoder.parameterCount != 2) decoder.eventType = 0;
    decoder.subParameter = true;
    return true;
  }
  return false;
}

// CSI 200 ~ or CSI 201 ~, with or without an ESC before it: the paste opens or closes.
bool TakePasteMarker(KeyDecoder& decoder, uint8_t final) {
  if (final != '~' || decoder.intermediate != 0 || decoder.parameterCount != 1) return false;
  for (const PasteMarker& marker : PasteMarkers) {
    if (marker.number != decoder.parameters[0]) continue;
    decoder.pasting = marker.opens;
    return true;
  }
  return false;
}

// The terminal's answer to a device attributes query. The terminal sends it whole, between
// keys; an ESC that came just before it is one of its own or the start of a key whose rest
// follows, so it stands again as it stood.
void TakeAttributeReport(KeyDecoder& decoder, DecodedKeys& out) {
  ++out.attributeReports;
  const bool escapeBefore = decoder.alt;
  ToGround(decoder);
  if (escapeBefore) ResetSequence(decoder, KeyDecoderPhase::Escape);
}

void InCsi(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  if (TakeParameterByte(decoder, byte)) return;
  if (byte >= 0x3C && byte <= 0x3F) {  // private marker
    decoder.intermediate = byte;
    return;
  }
  if (byte == '$' && decoder.parameterCount > 0 && decoder.intermediate == 0) {
    Emit(out, DispatchCsi(decoder, byte));  // rxvt's Shift form ends in '$'
    ToGround(decoder);
    return;
  }
  if (byte >= 0x20 && byte <= 0x2F) {
    decoder.intermediate = byte;
    return;
  }
  if (byte == '[' && decoder.parameterCount == 0 && decoder.intermediate == 0) {
    decoder.phase = KeyDecoderPhase::LinuxFKey;
    return;
  }
  if (byte == 'c' && decoder.intermediate == '?') {
    TakeAttributeReport(decoder, out);
    return;
  }
  if (!TakePasteMarker(decoder, byte)) Emit(out, DispatchCsi(decoder, byte));
  ToGround(decoder);
}

void InLinuxFKey(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  if (byte >= 'A' && byte <= 'E') Emit(out, NamedKeyCode(decoder, static_cast<Named>(static_cast<int>(F1) + byte - 'A'), 0, true));
  ToGround(decoder);
}

void InSs3(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  if (TakeParameterByte(decoder, byte)) return;
  if (IsFinal(byte)) Emit(out, DispatchSs3(decoder, byte));
  ToGround(decoder);
}

void InUtf8(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  decoder.utf8[decoder.utf8Length++] = byte;
  if (decoder.utf8Length < decoder.utf8Expected) return;
  const std::string_view text(reinterpret_cast<const char*>(decoder.utf8),
                              static_cast<std::size_t>(decoder.utf8Length));
  Emit(out, MakeKey(0, MikByteOfGlyph(text)));
  ToGround(decoder);
}

void Step(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  using enum KeyDecoderPhase;
  const KeyDecoderPhase phase = decoder.phase;
  // Inside a sequence or character, a byte that cannot continue it drops what came so far
  // and starts afresh, so that a key after garbage still arrives.
  const bool breaks = (phase == Csi || phase == Ss3 || phase == LinuxFKey || phase == Dropping)
                          ? IsSequenceBreaker(byte)
                          : phase == Utf8 && !IsUtf8Continuation(byte);
  if (breaks) {
    ToGround(decoder);
    OnGround(decoder, byte, out);
    return;
  }
  switch (phase) {
    case Ground: OnGround(decoder, byte, out); break;
    case Escape: AfterEscape(decoder, byte, out); break;
    case Csi: InCsi(decoder, byte, out); break;
    case LinuxFKey: InLinuxFKey(decoder, byte, out); break;
    case Ss3: InSs3(decoder, byte, out); break;
    case Utf8: InUtf8(decoder, byte, out); break;
    case Dropping:
      if (IsFinal(byte)) ToGround(decoder);
      break;
  }
}

const TerminalKeySequence* FindTerminalKey(const KeyDecoder& decoder) {
  const TerminalKeySequences& keys = decoder.options.terminalKeys;
  const std::string_view read(decoder.sequence, decoder.sequenceLength);
  for (std::size_t index = 0; index < keys.count; ++index) {
    if (std::string_view(keys.keys[index].bytes, keys.keys[index].length) == read) return &keys.keys[index];
  }
  return nullptr;
}

// The bytes of a sequence are kept as it is read; where it ends as one of the terminal's
// key strings, that key stands for it instead of what the decoder made of it.
void StepWithTerminalKeys(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  if (byte == Esc && decoder.phase != KeyDecoderPhase::Escape) decoder.sequenceLength = 0;
  const bool inSequence = byte == Esc || (decoder.phase != KeyDecoderPhase::Ground && decoder.phase != KeyDecoderPhase::Utf8);
  if (inSequence && decoder.sequenceLength < TerminalKeyLength) decoder.sequence[decoder.sequenceLength] = static_cast<char>(byte);
  if (inSequence && decoder.sequenceLength <= TerminalKeyLength) ++decoder.sequenceLength;
  const std::size_t first = out.count;
  Step(decoder, byte, out);
  // An ESC standing again after the terminal's answer starts the sequence afresh.
  if (decoder.phase == KeyDecoderPhase::Escape && byte != Esc && !decoder.alt) {
    decoder.sequence[0] = static_cast<char>(Esc);
    decoder.sequenceLength = 1;
  }
  if (!inSequence || decoder.phase != KeyDecoderPhase::Ground) return;
  if (decoder.sequenceLength <= TerminalKeyLength) {
    if (const TerminalKeySequence* key = FindTerminalKey(decoder)) {
      out.count = first;
      Emit(out, NamedKeyCode(decoder, key->key, 0, false));
    }
  }
  decoder.sequenceLength = 0;
}

bool IsTypedCharacter(const DecodedKey& event) {
  const uint8_t character = KeyCharacter(event.key);
  return !event.isBreak && !IsExtendedKey(event.key) && character >= 0x20 && character != 0x7F;
}

// A byte of a paste: decoded as ever, and only the typed characters it yields kept, each
// marked as pasted.
void StepInPaste(KeyDecoder& decoder, uint8_t byte, DecodedKeys& out) {
  const bool types = PasteTypesIn[static_cast<std::size_t>(decoder.phase)];
  const std::size_t first = out.count;
  Step(decoder, byte, out);
  std::size_t kept = first;
  for (std::size_t index = first; index < out.count; ++index) {
    if (!types || !IsTypedCharacter(out.events[index])) continue;
    out.events[kept] = out.events[index];
    out.events[kept++].pasted = true;
  }
  out.count = kept;
}

}  // namespace

void AddTerminalKey(TerminalKeySequences& keys, const char* text, TerminalKeyName key) {
  const std::string_view bytes(text);
  if (bytes.size() < 2 || bytes.size() > TerminalKeyLength || bytes[0] != Esc) return;
  if (keys.count == TerminalKeysCapacity) return;
  TerminalKeySequence& added = keys.keys[keys.count++];
  bytes.copy(added.bytes, bytes.size());
  added.length = static_cast<uint8_t>(bytes.size());
  added.key = key;
}

void StartKeyDecoder(KeyDecoder& decoder, KeyDecoderOptions options) {
  decoder = KeyDecoder{};
  decoder.options = options;
}

void DecodeKeyBytes(KeyDecoder& decoder, const uint8_t* bytes, std::size_t count,
                    DecodedKeys& out) {
  for (std::size_t index = 0; index < count; ++index) {
    const uint8_t byte = bytes[index];
    // A printable character between keys is itself, typed or pasted: the way of most bytes
    // of a paste, taken without the steps.
    if (decoder.phase == KeyDecoderPhase::Ground && byte >= 0x20 && byte < 0x7F) {
      if (out.count == DecodedKeysCapacity) ++out.dropped;
      else out.events[out.count++] = DecodedKey{KeyOfCharacter(byte), false, decoder.pasting};
    } else if (decoder.pasting) {
      StepInPaste(decoder, byte, out);
    } else if (decoder.options.terminalKeys.count > 0) {
      StepWithTerminalKeys(decoder, byte, out);
    } else {
      Step(decoder, byte, out);
    }
  }
}

int KeyDecoderSilenceMs(const KeyDecoder& decoder) {
  if (decoder.pasting) return KeyDecoderPasteTimeoutMs;
  return decoder.phase != KeyDecoderPhase::Ground ? KeyDecoderEscapeTimeoutMs : -1;
}

void ExpireKeyDecoder(KeyDecoder& decoder, DecodedKeys& out) {
  using enum KeyDecoderPhase;
  if (decoder.pasting) {
    decoder.pasting = false;
    ToGround(decoder);
    return;
  }
  const bool bareIntroducer = (decoder.phase == Csi || decoder.phase == Ss3) &&
                              decoder.parameterCount == 0 && decoder.intermediate == 0;
  if (decoder.phase == Escape) Emit(out, decoder.alt ? AltCharacter(Esc) : KeyCode{KeyEsc});
  // ESC [ or ESC O and nothing after it: Alt with that key, not a sequence cut short.
  else if (bareIntroducer) Emit(out, AltCharacter(decoder.phase == Csi ? '[' : 'O'));
  ToGround(decoder);
}
