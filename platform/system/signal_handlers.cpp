/*
 * Signal dispositions are all set through one sigaction wrapper, which IgnoreWriteSignals applies
 * to each signal in its table.
 */
#include "platform/system/signal_handlers.h"

#include <cerrno>
#include <csignal>

void SetSignalHandling(int signalNumber, SignalHandling handling) {
  struct sigaction action = {};
  action.sa_handler = handling.handler;
  if (handling.blockAll) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = (handling.restart ? SA_RESTART : 0) | handling.extraFlags;
  sigaction(signalNumber, &action, nullptr);
}

namespace {

constexpr int WriteSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace

void IgnoreWriteSignals() {
  // An ignored signal, unlike one with a handler, stays ignored across exec unless the new program
  // resets it.
  for (const int signalNumber : WriteSignals) SetSignalHandling(signalNumber, {.handler = SIG_IGN});
}

bool IsReaderGone(int error) { return error == EPIPE; }
