#include "platform/terminal/terminal_mode.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/system/ending_signal.h"
#include "platform/system/signal_handlers.h"
#include "platform/system/temporary_file.h"

namespace {

// Two buffers so that a handler always finds a complete text while the other is rewritten.
constexpr std::size_t RestoreCapacity = 512;

// The terminal's modes as this program holds them, read by its signal handlers too.
struct TerminalMode {
  termios savedSettings;
  bool settingsSaved = false;
  volatile sig_atomic_t rawActive = 0;
  char restoreTexts[2][RestoreCapacity];
  std::size_t restoreLengths[2] = {0, 0};
  volatile sig_atomic_t activeRestore = 0;
  int signalPipe[2] = {-1, -1};
  uint64_t bytesWritten = 0;
  // A crash by stack overflow still finds a stack to restore the terminal on.
  alignas(16) char alternateStack[64 * 1024];
};
TerminalMode mode;

void WriteSafely(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

void BlockAllSignals(sigset_t* previous = nullptr) {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, previous);
}

// CAN ends any sequence the signal may have cut short, so the restore text is obeyed.
void RestoreAfterInterruption() {
  if (mode.rawActive) WriteSafely(STDOUT_FILENO, "\x18", 1);
  RestoreTerminal();
}

// With every signal blocked: the signal is raised again with its default action and let
// through alone, so the program ends by it before any other that waits.
[[noreturn]] void DieAfterRestore(int signalNumber) {
  RestoreAfterInterruption();
  SetSignalHandling(signalNumber, {.handler = SIG_DFL, .restart = false});
  raise(signalNumber);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signalNumber);  // not reached: the default action of every such signal ends
}

[[noreturn]] void DieBySignal(int signalNumber) {
  RunEndingSignalHook();
  RemoveTemporaryOnSignal();  // a save cut short leaves no temporary file
  DieAfterRestore(signalNumber);
}

// Memory may be broken: only the terminal is given back.
[[noreturn]] void DieByCrash(int signalNumber) { DieAfterRestore(signalNumber); }

void StopBySignal(int) {
  const int savedErrno = errno;
  RestoreAfterInterruption();
  raise(SIGSTOP);
  errno = savedErrno;
}

void ReportSignal(int signalNumber) {
  const int savedErrno = errno;
  const char code = signalNumber == SIGWINCH ? 'W' : signalNumber == SIGINT ? 'I' : 'C';
  if (mode.signalPipe[1] >= 0) (void)!write(mode.signalPipe[1], &code, 1);
  errno = savedErrno;
}

// In raw mode Ctrl-C arrives as a key, so a SIGINT there comes from outside: the program
// ends by it as by Ctrl-Break, and it is an ending signal like the others.
void ReportInterrupt(int signalNumber) {
  const int savedErrno = errno;
  if (mode.rawActive) RunEndingSignalHook();
  errno = savedErrno;
  ReportSignal(signalNumber);
}

// Every handler runs with all signals blocked: none cuts another short.
void Handle(int signalNumber, void (*handler)(int), int flags = 0) {
  SetSignalHandling(signalNumber, {.handler = handler, .blockAll = true, .extraFlags = flags});
}


// The signals whose default action ends the process, besides INT (Ctrl-Break here), the
// crashes and the real-time ones, a range known only at run time.
constexpr int EndingSignals[] = {
    SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int CrashSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// A write to a closed pipe or past the file size limit fails (EPIPE, EFBIG) for its caller
// to report, instead of ending the program in the middle of it.
constexpr int IgnoredSignals[] = {SIGPIPE, SIGXFSZ};

}  // namespace

bool EnterRawMode() {
  if (!mode.settingsSaved) {
    if (tcgetattr(STDIN_FILENO, &mode.savedSettings) != 0) return false;
    mode.settingsSaved = true;
  }
  termios raw = mode.savedSettings;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);  // keys typed ahead stay
  mode.rawActive = 1;
  return true;
}

bool RawModeActive() { return mode.rawActive != 0; }

uint8_t TerminalEraseCharacter() {
  return mode.settingsSaved ? static_cast<uint8_t>(mode.savedSettings.c_cc[VERASE]) : 0x7F;
}

void SetRestoreText(std::string_view text) {
  const int next = 1 - mode.activeRestore;
  const std::size_t length = text.size() < RestoreCapacity ? text.size() : RestoreCapacity;
  std::memcpy(mode.restoreTexts[next], text.data(), length);
  mode.restoreLengths[next] = length;
  mode.activeRestore = next;
}

void RestoreTerminal() {
  sigset_t previous;
  BlockAllSignals(&previous);
  if (mode.rawActive) {
    const int active = mode.activeRestore;
    WriteSafely(STDOUT_FILENO, mode.restoreTexts[active], mode.restoreLengths[active]);
    if (mode.settingsSaved) tcsetattr(STDIN_FILENO, TCSADRAIN, &mode.savedSettings);
    mode.rawActive = 0;  // only now that it is done
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void InstallTerminalSignals() {
  if (mode.signalPipe[0] < 0 && pipe(mode.signalPipe) == 0) {
    for (const int end : mode.signalPipe) {
      fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
      fcntl(end, F_SETFD, FD_CLOEXEC);
    }
  }
  stack_t stack = {};
  stack.ss_sp = mode.alternateStack;
  stack.ss_size = sizeof mode.alternateStack;
  sigaltstack(&stack, nullptr);
  for (const int signalNumber : EndingSignals) Handle(signalNumber, DieBySignal, SA_ONSTACK);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    Handle(signalNumber, DieBySignal, SA_ONSTACK);
  for (const int signalNumber : CrashSignals) Handle(signalNumber, DieByCrash, SA_ONSTACK);
  for (const int signalNumber : IgnoredSignals) Handle(signalNumber, SIG_IGN);
  Handle(SIGTSTP, StopBySignal);
  Handle(SIGINT, ReportInterrupt);
  for (const int signalNumber : {SIGWINCH, SIGCONT}) Handle(signalNumber, ReportSignal);
}

void EndBySignal(int signalNumber) {
  BlockAllSignals();
  DieBySignal(signalNumber);
}

int TerminalSignalDescriptor() { return mode.signalPipe[0]; }

unsigned TakeTerminalSignals() {
  unsigned signals = 0;
  char codes[64];
  ssize_t count;
  while ((count = read(mode.signalPipe[0], codes, sizeof codes)) > 0) {
    for (ssize_t index = 0; index < count; ++index)
      signals |= codes[index] == 'W' ? ResizeSignal : codes[index] == 'I' ? InterruptSignal : ContinueSignal;
  }
  return signals;
}

bool TerminalSize(int& columns, int& rows) {
  winsize size = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool LinuxConsoleCtrlHeld() {
#ifdef TIOCLINUX
  char request = 6;  // the shift state
  if (ioctl(STDIN_FILENO, TIOCLINUX, &request) != 0) return false;
  return (request & (1 << 2)) != 0;  // KG_CTRL
#else
  return false;
#endif
}

long TerminalOutputPending() {
  int pending = 0;
  if (ioctl(STDOUT_FILENO, TIOCOUTQ, &pending) != 0 || pending < 0) return 0;
  return pending;
}

uint64_t TerminalBytesWritten() { return mode.bytesWritten; }

void WriteToTerminal(const char* bytes, std::size_t count) {
  WriteSafely(STDOUT_FILENO, bytes, count);
  mode.bytesWritten += count;
}

void ResetTerminalMode() {
  for (int& end : mode.signalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
  mode.settingsSaved = false;
  mode.rawActive = 0;
  mode.restoreLengths[0] = mode.restoreLengths[1] = 0;
  mode.activeRestore = 0;
  mode.bytesWritten = 0;
}
