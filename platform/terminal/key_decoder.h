#pragma once
// Turns the bytes a terminal sends for keys into PC KeyCodes in the enhanced form of
// keyboard.h. Accepts the encodings of the common terminal families at once (xterm in
// normal and application cursor mode, VTE, rxvt, the Linux console, tmux, screen, the
// CSI modifier forms, modifyOtherKeys and the CSI u forms), whatever TERM says, and before
// them the key strings of the terminal's entry. Text pasted
// between the bracketed-paste markers is typed as characters only, each marked as pasted. Pure: the only outside
// fact it needs, the Linux console's Ctrl state, comes through a callback. No allocation:
// the state is a plain record, the output a fixed array.
#include <cstddef>
#include <cstdint>

#include "platform/emulated_pc/keyboard.h"

// Keys without a character of their own.
enum class TerminalKeyName : uint8_t {
  Up, Down, Right, Left, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Center, BackTab, Count,
};

// The strings a terminal's description gives for its keys. One that starts with ESC and
// ends where the decoder's own reading ends a sequence is taken as that key, before what
// the decoder would make of it; any other is left to the decoder.
constexpr std::size_t TerminalKeyLength = 15;
constexpr std::size_t TerminalKeysCapacity = 32;
struct TerminalKeySequence {
  char bytes[TerminalKeyLength];
  uint8_t length;
  TerminalKeyName key;
};
struct TerminalKeySequences {
  TerminalKeySequence keys[TerminalKeysCapacity];
  std::size_t count = 0;
};
// Adds the key's string where it starts with ESC, fits and there is room.
void AddTerminalKey(TerminalKeySequences& keys, const char* text, TerminalKeyName key);

struct KeyDecoderOptions {
  // termios VERASE: this byte (0x08 or 0x7F) is Backspace, the other of the two is Ctrl-H.
  // Any other value counts as 0x7F.
  uint8_t eraseCharacter = 0x7F;
  // The Linux console sends the same bytes for Right, Left, Home, End... with and without
  // Ctrl; when set, this says whether Ctrl is held right now (TIOCLINUX shift state).
  bool (*ctrlHeld)() = nullptr;
  TerminalKeySequences terminalKeys;
};

// One decoded event: a key, or Ctrl-C / Ctrl-Break (isBreak set, key 0). pasted: a
// character typed by a bracketed paste.
struct DecodedKey {
  KeyCode key;
  bool isBreak;
  bool pasted;
};

// A call never yields more than two events per byte fed plus one for the expiry, so a
// caller feeding at most DecodedKeysCapacity / 2 bytes per call never overflows; events
// beyond the capacity are counted in dropped.
constexpr std::size_t DecodedKeysCapacity = 512;

struct DecodedKeys {
  DecodedKey events[DecodedKeysCapacity];
  std::size_t count = 0;
  std::size_t dropped = 0;
  // The terminal's answers to a device attributes query (CSI ? ... c): no keys.
  std::size_t attributeReports = 0;
};

enum class KeyDecoderPhase : uint8_t {
  Ground,       // between keys
  Escape,       // after ESC
  Csi,          // inside ESC [ ...
  LinuxFKey,    // after ESC [ [ (Linux console F1-F5)
  Ss3,          // inside ESC O ...
  Utf8,         // inside a multi-byte UTF-8 character
  Dropping,     // inside a sequence already known to be garbage, up to its final byte
};

constexpr int KeyDecoderMaxParameters = 4;

struct KeyDecoder {
  KeyDecoderOptions options;
  KeyDecoderPhase phase = KeyDecoderPhase::Ground;
  bool alt = false;            // an ESC came before the sequence now being read
  uint8_t intermediate = 0;    // a CSI's private marker or intermediate byte, 0 for none
  int parameterCount = 0;      // CSI / SS3 parameters seen so far
  uint32_t parameters[KeyDecoderMaxParameters] = {};
  uint32_t eventType = 0;      // the CSI u ":type" of the modifier parameter (1 press)
  bool subParameter = false;   // digits now belong to a ":" sub-parameter
  uint8_t utf8[4] = {};        // a multi-byte character so far
  int utf8Length = 0;
  int utf8Expected = 0;
  bool pasting = false;        // between CSI 200 ~ and CSI 201 ~
  char sequence[TerminalKeyLength] = {};  // the bytes of the sequence now being read
  std::size_t sequenceLength = 0;         // past TerminalKeyLength: too long for any key
};

void StartKeyDecoder(KeyDecoder& decoder, KeyDecoderOptions options);
// Feeds bytes as they arrive, in any split; each key or break completed is appended to out.
void DecodeKeyBytes(KeyDecoder& decoder, const uint8_t* bytes, std::size_t count,
                    DecodedKeys& out);
// When a byte sequence or a paste is unfinished, the silence that ends it: the caller waits
// for more at most this long after the last byte and calls ExpireKeyDecoder when nothing
// came. The paste bound inside a paste (whatever sequence stands unfinished in it), the
// ESC timeout inside a sequence; -1 when nothing is pending.
int KeyDecoderSilenceMs(const KeyDecoder& decoder);
// After the silence: a lone ESC becomes Esc (ESC ESC: Alt+Esc), ESC [ and ESC O alone
// Alt+[ and Alt+O, an unfinished sequence or character is dropped. A paste whose end
// marker never came ends, and what stood unfinished in it is dropped (no Esc).
void ExpireKeyDecoder(KeyDecoder& decoder, DecodedKeys& out);

constexpr int KeyDecoderEscapeTimeoutMs = 50;
// Long beside the gaps within one paste, even over a slow link, so that its end marker
// split off is still found; short enough that keys act again soon after a paste cut short.
constexpr int KeyDecoderPasteTimeoutMs = 1000;
