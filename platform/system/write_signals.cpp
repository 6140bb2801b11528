/*
 * Ignores each signal in one table and classifies the errno a write then leaves.
 */
#include "platform/system/write_signals.h"

#include <cerrno>
#include <csignal>

#include "platform/system/signal_handlers.h"

namespace {

constexpr int WriteSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace

void IgnoreWriteSignals() {
  for (const int signalNumber : WriteSignals) SetSignalHandling(signalNumber, {.handler = SIG_IGN});
}

// EFBIG gives false: only the closed pipe counts.
bool IsReaderGone(int error) { return error == EPIPE; }
