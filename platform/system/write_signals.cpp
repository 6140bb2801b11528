#include "platform/system/write_signals.h"

#include <cerrno>
#include <csignal>

namespace {

constexpr int WriteSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace

void IgnoreWriteSignals() {
  for (const int signalNumber : WriteSignals) std::signal(signalNumber, SIG_IGN);
}

bool IsReaderGone(int error) { return error == EPIPE; }
