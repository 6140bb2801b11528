#include "platform/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/emulated_pc/console.h"
#include "platform/emulated_pc/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_mode.h"

namespace {

// One read takes a whole burst or a good piece of a paste, so that it is drawn once; the
// decoder is fed in slices it cannot overflow.
constexpr std::size_t ReadChunk = 4096;
constexpr std::size_t DecodeSlice = DecodedKeysCapacity / 2;

struct InputState {
  KeyDecoder decoder;
  DecodedKeys decoded;
  long long lastByteTime = 0;
  bool delivered = false;  // a key or a break reached the program in this wait
  long long outputRetryTime = 0;  // while a screen is held: when to poll for output again
};

constexpr int HeldRetryMs = 10;

InputState input;

long long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The keys go to the queue in one piece; a break is noticed at once, whatever its place.
void Deliver() {
  const bool room = TerminalHasRoom();
  QueuedKey keys[DecodedKeysCapacity];
  std::size_t count = 0;
  for (std::size_t index = 0; index < input.decoded.count; ++index) {
    const DecodedKey& event = input.decoded.events[index];
    if (event.isBreak) {
      EchoBreakOnSizeNotice();
      SignalBreak();
      input.delivered = true;
    } else if (room) {
      keys[count++] = {event.key, event.pasted};
    }
  }
  PushKeys(keys, count);
  input.delivered = input.delivered || count > 0;
  const std::size_t answers = input.decoded.attributeReports;
  input.decoded.count = 0;
  input.decoded.dropped = 0;
  input.decoded.attributeReports = 0;
  if (answers > 0) TerminalAnswered();
}

// The terminal went away: end as a hang-up does, the rescue of the tables included.
[[noreturn]] void HangUp() { EndBySignal(SIGHUP); }

void ReadKeyBytes() {
  uint8_t bytes[ReadChunk];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (count <= 0) HangUp();
  input.lastByteTime = NowMs();
  for (std::size_t offset = 0; offset < static_cast<std::size_t>(count); offset += DecodeSlice) {
    const std::size_t length = std::min(static_cast<std::size_t>(count) - offset, DecodeSlice);
    DecodeKeyBytes(input.decoder, bytes + offset, length, input.decoded);
    Deliver();
  }
}

void HandleSignals() {
  const unsigned signals = TakeTerminalSignals();
  if (signals & (ContinueSignal | ResizeSignal)) RefreshTerminalDisplay((signals & ContinueSignal) != 0);
  if (signals & InterruptSignal) {
    SignalBreak();
    input.delivered = true;
  }
}

// The time since the last byte may have gone in a blocking write of a frame, not in
// silence: bytes waiting now continue the sequence, and are read first.
bool InputWaiting() {
  pollfd keys = {STDIN_FILENO, POLLIN, 0};
  return poll(&keys, 1, 0) > 0;
}

void ExpireAfterSilence() {
  const int silence = KeyDecoderSilenceMs(input.decoder);
  if (silence < 0 || NowMs() - input.lastByteTime < silence || InputWaiting()) return;
  ExpireKeyDecoder(input.decoder, input.decoded);
  Deliver();
}

// The poll timeout: the caller's limit, shortened to the end of the silence that ends an
// unfinished sequence or paste; -1 (no wake-ups at all) when idle without a limit.
int PollTimeout(int milliseconds, long long start) {
  long long timeout = milliseconds < 0 ? -1 : start + milliseconds - NowMs();
  if (milliseconds >= 0 && timeout < 0) timeout = 0;
  if (const int silence = KeyDecoderSilenceMs(input.decoder); silence >= 0) {
    long long expiry = input.lastByteTime + silence - NowMs();
    if (expiry < 0) expiry = 0;
    if (timeout < 0 || expiry < timeout) timeout = expiry;
  }
  return static_cast<int>(timeout);
}

}  // namespace

void StartTerminalInput(bool linuxConsole, const TerminalKeySequences& keys) {
  KeyDecoderOptions options;
  options.terminalKeys = keys;
  options.eraseCharacter = TerminalEraseCharacter();
  options.ctrlHeld = linuxConsole ? LinuxConsoleCtrlHeld : nullptr;
  StartKeyDecoder(input.decoder, options);
}

// Signals are looked at only when their pipe has something, as poll says together with the
// key bytes: a key costs no read of the pipe. While a screen is held for a terminal that
// is behind, poll also says when the terminal can take output again (a serial line: when
// its queue has drained), and the held screen is presented then.
void WaitForTerminalInput(int milliseconds) {
  const long long start = NowMs();
  input.delivered = false;
  for (;;) {
    pollfd descriptors[3] = {{STDIN_FILENO, POLLIN, 0},
                             {TerminalSignalDescriptor(), POLLIN, 0},
                             {STDOUT_FILENO, POLLOUT, 0}};
    // A terminal that says it can take output while it is still behind is asked again
    // after a while rather than at once.
    const bool held = TerminalFrameHeld();
    const nfds_t count = held && NowMs() >= input.outputRetryTime ? 3 : 2;
    int timeout = PollTimeout(milliseconds, start);
    if (held && count == 2 && (timeout < 0 || timeout > HeldRetryMs)) timeout = HeldRetryMs;
    const int ready = poll(descriptors, count, timeout);
    if (ready > 0 && (descriptors[0].revents & (POLLIN | POLLHUP | POLLERR))) ReadKeyBytes();
    if (ready > 0 && (descriptors[1].revents & POLLIN)) HandleSignals();
    if (held && (count == 2 || (ready > 0 && (descriptors[2].revents & POLLOUT)))) {
      PresentTerminalScreen();
      if (TerminalFrameHeld()) input.outputRetryTime = NowMs() + HeldRetryMs;
    }
    ExpireAfterSilence();
    if (input.delivered || milliseconds == 0) return;
    if (milliseconds > 0 && NowMs() - start >= milliseconds) return;
  }
}

void ResetTerminalInput() { input = InputState{}; }
