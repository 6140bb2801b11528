// Terminal bytes in arbitrary read splits, with the ESC-timeout expiry at arbitrary
// points: every event must be a key the keyboard queue can hold, and the split alone must
// never change what comes out.
//
// Input: byte 0 options (bit 0: VERASE is 0x08, bit 1: Linux console Ctrl held),
// then pairs of control bytes and data: each control byte gives the length of the next
// read (low 5 bits + 1) and whether the silence expires after it (bit 7).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "platform/emulated_pc/key_codes.h"
#include "platform/terminal/key_decoder.h"

namespace {

bool ctrlHeldNow = false;
bool CtrlHeld() { return ctrlHeldNow; }

constexpr KeyCode CtrlC = 0x2E03;

// Scan codes the cursor block gives, alone or with Shift or Ctrl; with Alt the BIOS gives
// character 0 instead, so 0xE0 never comes with any other scan code.
constexpr uint8_t CursorBlockScans[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51,
                                        0x52, 0x53, 0x73, 0x74, 0x75, 0x76, 0x77, 0x84,
                                        0x8D, 0x91, 0x92, 0x93};

bool IsCursorBlockScan(uint8_t scan) {
  for (uint8_t known : CursorBlockScans)
    if (known == scan) return true;
  return false;
}

[[noreturn]] void Fail(const char* what, const DecodedKey& event) {
  std::fprintf(stderr, "key decoder: %s (key %04X, break %d)\n", what, event.key, event.isBreak);
  std::abort();
}

// A break carries no key; a key is never 0, never Ctrl-C (that is the break), and uses the
// enhanced markers only where the keyboard would: 0xE0 as character only on the cursor
// block, 0xE0 as scan only on the keypad's Enter (LF with Ctrl) and '/'.
void CheckEvent(const DecodedKey& event) {
  if (event.isBreak) {
    if (event.key != 0) Fail("break with a key", event);
    return;
  }
  if (event.key == 0) Fail("empty key", event);
  if (event.key == CtrlC) Fail("Ctrl-C delivered as a key", event);
  const uint8_t scan = KeyScan(event.key);
  const uint8_t character = KeyCharacter(event.key);
  if (scan == 0xE0) {
    if (character != 0x0D && character != 0x0A && character != '/')
      Fail("scan 0xE0 on a key off the keypad", event);
  } else if (character == CursorBlockCharacter && scan != 0 && !IsCursorBlockScan(scan)) {
    Fail("cursor block marker on another key", event);
  }
}

void CheckBatch(const DecodedKeys& out, std::size_t fed, bool expired) {
  if (out.count > DecodedKeysCapacity) std::abort();
  // Never more than two events per byte and one for the expiry.
  if (out.count + out.dropped > 2 * fed + (expired ? 1 : 0)) {
    std::fprintf(stderr, "key decoder: %zu events from %zu bytes\n", out.count + out.dropped, fed);
    std::abort();
  }
  for (std::size_t index = 0; index < out.count; ++index) CheckEvent(out.events[index]);
}

void Append(std::vector<DecodedKey>& all, const DecodedKeys& out) {
  all.insert(all.end(), out.events, out.events + out.count);
}

bool SameEvents(const std::vector<DecodedKey>& a, const std::vector<DecodedKey>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t index = 0; index < a.size(); ++index)
    if (a[index].key != b[index].key || a[index].isBreak != b[index].isBreak) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const KeyDecoderOptions options{static_cast<uint8_t>(data[0] & 1 ? 0x08 : 0x7F),
                                  data[0] & 2 ? CtrlHeld : nullptr};
  ctrlHeldNow = data[0] & 4;

  // The data bytes as one stream, and the reads they arrive in.
  struct Read {
    std::size_t offset, length;
    bool expires;
  };
  std::vector<uint8_t> stream;
  std::vector<Read> reads;
  std::size_t position = 1;
  while (position < size) {
    const uint8_t control = data[position++];
    const std::size_t length = std::min<std::size_t>((control & 0x1F) + 1, size - position);
    reads.push_back({stream.size(), length, (control & 0x80) != 0});
    stream.insert(stream.end(), data + position, data + position + length);
    position += length;
  }

  static DecodedKeys out;  // large; one per process

  // Every read its own call, the silence expiring where the input says.
  KeyDecoder decoder;
  StartKeyDecoder(decoder, options);
  for (const Read& read : reads) {
    out = DecodedKeys{};
    DecodeKeyBytes(decoder, stream.data() + read.offset, read.length, out);
    CheckBatch(out, read.length, false);
    if (read.expires) {
      out = DecodedKeys{};
      ExpireKeyDecoder(decoder, out);
      CheckBatch(out, 0, true);
      if (KeyDecoderSilenceMs(decoder) >= 0) std::abort();  // the expiry ends what was pending
    }
  }

  // Without the expiries, the split must not matter: the reads one by one give what one
  // read of everything gives (in reads of at most half the capacity, so nothing drops).
  std::vector<DecodedKey> split, whole;
  StartKeyDecoder(decoder, options);
  for (const Read& read : reads) {
    out = DecodedKeys{};
    DecodeKeyBytes(decoder, stream.data() + read.offset, read.length, out);
    Append(split, out);
  }
  StartKeyDecoder(decoder, options);
  for (std::size_t offset = 0; offset < stream.size(); offset += DecodedKeysCapacity / 2) {
    out = DecodedKeys{};
    const std::size_t length = std::min(stream.size() - offset, DecodedKeysCapacity / 2);
    DecodeKeyBytes(decoder, stream.data() + offset, length, out);
    if (out.dropped != 0) std::abort();
    Append(whole, out);
  }
  if (!SameEvents(split, whole)) {
    std::fprintf(stderr, "key decoder: %zu events in reads, %zu in one\n", split.size(), whole.size());
    std::abort();
  }
  return 0;
}
