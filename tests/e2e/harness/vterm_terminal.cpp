/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm screen, which tests
 * then read back as text, PC colours and cursor state. The constructor forks a helper, the helper
 * forks the program, and a pipe carries back first the program's pid and later its wait status.
 * Pump watches both the terminal and that pipe; the waiting methods call it in a loop, so the
 * screen and the exit state move on while a test waits. Output goes through Absorb, which also
 * sends the emulator's answers to the program as input. Rows and columns are 1-based for callers
 * and 0-based in libvterm.
 */
#include "harness/vterm_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <sstream>

#include "harness/process_state.h"
#include "harness/utf8.h"

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// How many bytes at the end of bytes begin a UTF-8 character that they do not finish.
std::size_t UnfinishedUtf8Tail(std::string_view bytes) {
  // Three bytes back is enough, as a UTF-8 character has at most four. For text ending in E2 82,
  // back = 1 meets a continuation byte, back = 2 meets E2 with length 3, and 3 > 2 returns 2.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    // ASCII and invalid lead bytes get length 1, which is not greater than back, so they are not
    // held back.
    const std::size_t length = (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 1;
    return length > back ? back : 0;
  }
  // Reached for empty input, or when the last bytes are all continuations, as in a finished
  // four-byte character: there is nothing to wait for.
  return 0;
}

// Stops at 0 because poll takes a negative timeout as no timeout. Fractions are cut off, so the
// last part of a millisecond already counts as over.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// ANSI colour order (red = bit 0, blue = bit 2) to PC order (blue = bit 0, red = bit 2).
int PcFromAnsi(int ansi) {
  int low = ansi & 7;
  // Swaps bits 0 and 2 and keeps bit 1: ANSI 1 (red) becomes 4, ANSI 3 (011) becomes 6 (110). The
  // bright bit is put back below, so 9 becomes 12.
  int pc = ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
  return pc | (ansi & 8);
}

struct Rgb {
  int r, g, b;
};

// The PC's 16 text colours.
constexpr Rgb PcPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

int NearestPcColour(Rgb c) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = c.r - PcPalette[i].r, dg = c.g - PcPalette[i].g, db = c.b - PcPalette[i].b;
    long distance = dr * dr + dg * dg + db * db;
    // A negative bestDistance means no candidate yet. The strict comparison lets the lower index
    // win a tie. For 80 00 00, entry 4 (AA 00 00) wins with 42 * 42 = 1764 against 16384 for
    // black.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int PcColour(const VTermScreen* screen, VTermColor colour, bool foreground) {
  // The default flags are tested first, since a default colour also carries an indexed or RGB
  // value that would otherwise be used. The defaults show as 7 on 0.
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
    return PcFromAnsi(colour.indexed.idx);
  // Indexes from 16 up and direct colours end here. The conversion rewrites its argument, which is
  // this function's own copy, so the caller's cell keeps its colour.
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return NearestPcColour({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

// The name of a NAME=value entry, with its '='.
std::string_view VariableName(std::string_view entry) { return entry.substr(0, entry.find('=') + 1); }

std::vector<std::string> ChildEnvironment(const std::string& term, const std::string& locale,
                                          const std::vector<std::string>& extra) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // The runner's terminal type, size and locale must not reach the program: LC_ALL and LC_CTYPE
    // would outrank the LANG set below, and COLUMNS and LINES can override the terminal's real
    // size in some programs.
    if (text.starts_with("TERM=") || text.starts_with("COLUMNS=") ||
        text.starts_with("LINES=") || text.starts_with("LC_ALL=") ||
        text.starts_with("LC_CTYPE=") || text.starts_with("LANG="))
      continue;
    // A variable given again replaces the inherited one: getenv would find the first.
    bool replaced = false;
    for (const std::string& given : extra) replaced = replaced || VariableName(given) == VariableName(text);
    if (replaced) continue;
    result.emplace_back(text);
  }
  // These stand ahead of extra, and getenv takes the first match, so the terminal type and locale
  // are set through their own parameters.
  result.push_back("TERM=" + term);
  result.push_back("LANG=" + locale);
  result.insert(result.end(), extra.begin(), extra.end());
  return result;
}

// The pointers lead into the strings' own storage: the vector must outlive them and must not
// change until execve has run. The null at the end is what execve stops at.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t done = write(fd, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    // The master is non-blocking, so a full terminal gives EAGAIN. Each wait for room is 100 ms,
    // but the tries go on until the bytes are taken or an error comes; SendWhatFits is the variant
    // with a single try.
    if (done < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

// A directory deeper than the system takes in one path is entered a step at a time.
bool ChangeDirectory(const std::string& directory) {
  // PATH_MAX counts the terminating null, hence the strict comparison.
  if (directory.size() < PATH_MAX) return chdir(directory.c_str()) == 0;
  if (directory.front() == '/' && chdir("/") != 0) return false;
  std::size_t start = 0;
  while (start < directory.size()) {
    std::size_t end = directory.find('/', start);
    if (end == std::string::npos) end = directory.size();
    // Empty parts are skipped: "/a//b" goes to "/", then "a", then "b". Each step is relative to
    // the one before, so a failure leaves the process part of the way down.
    if (end > start && chdir(directory.substr(start, end - start).c_str()) != 0) return false;
    start = end + 1;
  }
  return true;
}

// Runs in the helper after fork: the program becomes the foreground job of the helper's
// session; the helper reports its pid and, at the end, its wait status.
[[noreturn]] void RunHelper(int slave, int statusOut, const LaunchOptions& options,
                            char* const* argv, char* const* envp) {
  // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so the new
  // session has to come first.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    // The new group is still in the background here, and tcsetpgrp from a background group raises
    // SIGTTOU, whose default action would stop the process before it starts.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(slave, getpid());
    signal(SIGTTOU, SIG_DFL);
    int input = slave;
    // With /dev/null the program reads end of file at once, while its output still goes to the
    // terminal.
    if (!options.inputFromTerminal) input = open("/dev/null", O_RDONLY);
    dup2(input, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    // If the terminal's descriptor is itself 0, 1 or 2, closing it would take away a standard
    // stream just set up.
    if (slave > 2) close(slave);
    close(statusOut);
    // A failure before the program starts shows as an exit code: 126 for the directory, 125 for
    // the user, 127 for execve. The directory is entered before the change of user, so with the
    // runner's rights.
    if (!options.directory.empty() && !ChangeDirectory(options.directory)) _exit(126);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Writing past this limit raises SIGXFSZ, or fails with EFBIG where that signal is ignored. A
    // limit of 0 or less leaves the inherited one.
    if (options.fileSizeLimit > 0) {
      const rlimit size{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    if (options.userId >= 0) {
      const auto id = static_cast<uid_t>(options.userId);
      // Groups and group id go before the user id: once setuid has given up root, the other two
      // are no longer allowed.
      if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(125);
    }
    // Like ignored signals, the signal mask survives execve, so one inherited from the runner has
    // to be emptied.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A signal the test runner ignores would stay ignored across exec; a user's shell
    // starts the program with the default actions.
    for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
    // execve does not search PATH, so the program has to be given as a path. It returns only on
    // failure.
    execve(argv[0], argv, envp);
    _exit(127);
  }
  // Set here as well as in the child, so that the group exists whichever of the two runs first.
  setpgid(program, program);
  // A copy left open here would keep the terminal's other side in use, and Pump would not see the
  // hangup while the helper lives.
  close(slave);
  int status = 0;
  // The pipe carries a raw pid_t and then a raw int. The constructor takes exactly the first and
  // leaves the second for ReadStatusPipe. A failed fork is reported as pid -1 with status 0.
  WriteAll(statusOut, reinterpret_cast<const char*>(&program), sizeof program);
  if (program > 0) {
    // Without WUNTRACED this returns for an exit or a fatal signal, not when the program is merely
    // stopped.
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
  }
  WriteAll(statusOut, reinterpret_cast<const char*>(&status), sizeof status);
  // _exit skips the exit handlers and unflushed output buffers that the fork copied from the test
  // runner.
  _exit(0);
}

}  // namespace

// Receives libvterm's events. The user pointer is the VtermTerminal that the constructor
// registered, and returning 1 tells libvterm the event was handled.
struct EmulatorEvents {
  static int Bell(void* user) {
    ++static_cast<VtermTerminal*>(user)->bells_;
    return 1;
  }
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<VtermTerminal*>(user)->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE)
      static_cast<VtermTerminal*>(user)->cursorShape_ = value->number;
    if (prop == VTERM_PROP_TITLE) static_cast<VtermTerminal*>(user)->title_ = value->string;
    return 1;
  }
};

namespace {
// Filled by position in libvterm's order: damage, moverect, movecursor, settermprop, bell, resize
// and the two scrollback calls. The screen's contents are read on demand through Cell, so changes
// need no callback.
VTermScreenCallbacks screenCallbacks = {
    nullptr, nullptr, nullptr, EmulatorEvents::TermProp, EmulatorEvents::Bell,
    nullptr, nullptr, nullptr,
};
}  // namespace

// Compares field by field, since a memcmp of the whole structure would also look at padding.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string DescribeModes(const termios& modes) {
  std::ostringstream out;
  out << std::hex << "iflag=" << modes.c_iflag << " oflag=" << modes.c_oflag
      << " cflag=" << modes.c_cflag << " lflag=" << modes.c_lflag << " cc=";
  // The cast makes each control character print as a number; std::hex is still in force, so DEL
  // appears as 7f.
  for (unsigned char c : modes.c_cc) out << static_cast<int>(c) << ',';
  return out.str();
}

// A failed step returns early and leaves master_ or programPid_ without a usable value; the other
// methods test these before they act.
VtermTerminal::VtermTerminal(const LaunchOptions& options)
    : columns_(options.columns), rows_(options.rows) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set, so the cursor properties it announces reach this
  // object's members.
  vterm_screen_reset(screen_, 1);

  // Everything execve needs is built before the fork, and the child works on its own copy of it.
  std::vector<std::string> argvStrings{options.program};
  argvStrings.insert(argvStrings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> envStrings = ChildEnvironment(options.term, options.locale, options.environment);
  std::vector<char*> argv = Pointers(argvStrings);
  std::vector<char*> envp = Pointers(envStrings);

  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
  // Read before the program exists, so these are the modes it starts with.
  tcgetattr(master_, &initialModes_);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Drain relies on this: its read loop ends when the terminal has nothing more, where a blocking
  // read would hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    close(slave);
    return;
  }
  helperPid_ = fork();
  if (helperPid_ == 0) {
    close(pipeEnds[0]);
    RunHelper(slave, pipeEnds[1], options, argv.data(), envp.data());
  }
  // The parent must give up the terminal's other side and the pipe's write end, or it would itself
  // hold back the hangup and end of file it looks for.
  close(slave);
  close(pipeEnds[1]);
  statusPipe_ = pipeEnds[0];
  if (helperPid_ < 0) return;
  // The helper reports the program's pid at once.
  pid_t pid = -1;
  // The pid may come in pieces. An end of file, a read error or five seconds without all of it
  // leave programPid_ as it was.
  std::size_t got = 0;
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (got < sizeof pid && Clock::now() < deadline) {
    pollfd p{statusPipe_, POLLIN, 0};
    if (poll(&p, 1, MillisecondsLeft(deadline)) <= 0) continue;
    ssize_t n = read(statusPipe_, reinterpret_cast<char*>(&pid) + got, sizeof pid - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == sizeof pid) programPid_ = pid;
}

VtermTerminal::~VtermTerminal() {
  // Once the exit is known the helper has reaped the program, and its pid may already belong to
  // another process, so no signal may go to it.
  if (programPid_ > 0 && !exitKnown_) {
    kill(programPid_, SIGKILL);
    kill(programPid_, SIGCONT);
    WaitForExit(2000);
  }
  if (helperPid_ > 0) {
    int status;
    auto deadline = Clock::now() + std::chrono::seconds(2);
    // The helper ends by itself after writing the status. It is given two seconds, then killed and
    // reaped, so that no zombie stays behind.
    while (waitpid(helperPid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(helperPid_, SIGKILL);
        waitpid(helperPid_, &status, 0);
        break;
      }
      usleep(2000);
    }
  }
  if (statusPipe_ >= 0) close(statusPipe_);
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

void VtermTerminal::Send(std::string_view bytes) {
  if (master_ < 0) return;
  // Idle compares this count before and after draining to learn whether the emulator has answered
  // a query.
  bytesSent_ += bytes.size();
  WriteAll(master_, bytes.data(), bytes.size());
}

void VtermTerminal::Paste(std::string_view text) {
  // libvterm produces the marker only if the program has turned bracketed paste on. Flushing it
  // before the text and again at the end keeps the order marker, text, marker.
  vterm_keyboard_start_paste(vterm_);
  SendEmulatorReplies();
  Send(text);
  vterm_keyboard_end_paste(vterm_);
  SendEmulatorReplies();
}

void VtermTerminal::SuspendOutput(bool suspended) {
  if (master_ < 0) return;
  const char* name = ptsname(master_);
  // Opened just for this call: a descriptor kept open would hide the hangup when the program ends.
  // O_NOCTTY keeps the terminal from becoming the runner's controlling one.
  const int slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave < 0) return;
  tcflow(slave, suspended ? TCOOFF : TCOON);
  close(slave);
}

// Makes one attempt and returns how many bytes the terminal took, 0 when it is full or the write
// fails; just those are counted as sent.
std::size_t VtermTerminal::SendWhatFits(std::string_view bytes) {
  if (master_ < 0 || bytes.empty()) return 0;
  const ssize_t done = write(master_, bytes.data(), bytes.size());
  if (done <= 0) return 0;
  bytesSent_ += static_cast<std::size_t>(done);
  return static_cast<std::size_t>(done);
}

// The emulator takes a character split between two of its inputs for two broken ones, and
// the kernel may hand a frame over in pieces anywhere: an unfinished UTF-8 character waits
// for the rest of its bytes.
void VtermTerminal::Absorb(const char* bytes, std::size_t count) {
  raw_.append(bytes, count);
  // The last heldBack_ bytes of raw_ have not been fed yet, so feeding starts at them. With 10
  // bytes stored, 1 of them held back, and 3 arriving, start is 13 - 3 - 1 = 9.
  const std::size_t start = raw_.size() - count - heldBack_;
  const std::size_t end = raw_.size() - UnfinishedUtf8Tail(std::string_view(raw_).substr(start));
  vterm_input_write(vterm_, raw_.data() + start, end - start);
  heldBack_ = raw_.size() - end;
  SendEmulatorReplies();
}

// For when the rest of a character is not expected. Clearing heldBack_ keeps Absorb from feeding
// the same bytes twice.
void VtermTerminal::ReleaseHeldBack() {
  if (heldBack_ == 0) return;
  vterm_input_write(vterm_, raw_.data() + raw_.size() - heldBack_, heldBack_);
  heldBack_ = 0;
  SendEmulatorReplies();
}

void VtermTerminal::SendEmulatorReplies() {
  char reply[256];
  std::size_t n;
  while ((n = vterm_output_read(vterm_, reply, sizeof reply)) > 0) Send({reply, n});
}

// Draws on the emulator without the program: raw_ stays as it is, and the emulator's answers are
// thrown away so that the program gets no input it did not ask for.
void VtermTerminal::FeedEmulator(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  char discarded[256];
  while (vterm_output_read(vterm_, discarded, sizeof discarded) > 0) {
  }
}

void VtermTerminal::ReadStatusPipe() {
  char buffer[64];
  ssize_t n = read(statusPipe_, buffer, sizeof buffer);
  if (n > 0) statusBytes_.append(buffer, static_cast<std::size_t>(n));
  // The constructor has already taken the pid, so the first int gathered here is the wait status.
  if (!exitKnown_ && statusBytes_.size() >= sizeof(int)) {
    std::memcpy(&waitStatus_, statusBytes_.data(), sizeof(int));
    exitKnown_ = true;
  }
}

// Waits the whole time given, even after output has come, and tells whether any came. With 0 it
// takes what is there already. It returns early on a hangup or at pumpLimit_.
bool VtermTerminal::Pump(int milliseconds) {
  if (master_ < 0) return false;
  bool any = false;
  std::size_t taken = 0;
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (pumpLimit_ > 0 && taken >= pumpLimit_) return any;
    pollfd fds[2] = {{master_, POLLIN, 0}, {statusPipe_, POLLIN, 0}};
    // After the exit the pipe stands at end of file and poll would report it at once every time,
    // so it is left out.
    int nfds = exitKnown_ ? 1 : 2;
    int ready = poll(fds, nfds, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return any;
    if (nfds == 2 && (fds[1].revents & (POLLIN | POLLHUP))) ReadStatusPipe();
    if (fds[0].revents & POLLIN) {
      char buffer[16384];
      // A pumpLimit_ of 0 means no limit. With a limit of 20000 and 16384 bytes taken, the next
      // read asks for at most 3616.
      const std::size_t room = pumpLimit_ > 0 ? std::min(sizeof buffer, pumpLimit_ - taken) : sizeof buffer;
      ssize_t n = read(master_, buffer, room);
      if (n > 0) {
        taken += static_cast<std::size_t>(n);
        Absorb(buffer, static_cast<std::size_t>(n));
        any = true;
        continue;
      }
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) {
      // Nobody holds the terminal's other side: nothing more can arrive.
      if (exitKnown_ || MillisecondsLeft(deadline) == 0) return any;
      // The hangup would end every further poll at once, so the remaining time is spent waiting on
      // the status pipe alone.
      pollfd status{statusPipe_, POLLIN, 0};
      if (poll(&status, 1, MillisecondsLeft(deadline)) > 0) ReadStatusPipe();
      return any;
    }
    if (MillisecondsLeft(deadline) == 0) return any;
  }
}

bool VtermTerminal::Settle(int quietMs, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    // Quiet means one whole Pump without output. The last window can be shorter: with 50 and 120
    // ms, the windows are 50, 50 and 20.
    if (!Pump(std::min(quietMs, MillisecondsLeft(deadline)))) return true;
  }
  return false;
}

void VtermTerminal::Drain() {
  char buffer[16384];
  ssize_t n;
  while ((n = read(master_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) Absorb(buffer, static_cast<std::size_t>(n));
}

// Input the program has not read yet, the bytes still on their way into the terminal
// included: a poll of the terminal's side waits for those, as FIONREAD alone does not.
int VtermTerminal::UnreadInput() const {
  const char* name = ptsname(master_);
  const int slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  // -1 means the count is not known, which Idle takes as not idle.
  if (slave < 0) return -1;
  pollfd p{slave, POLLIN, 0};
  poll(&p, 1, 0);
  int unread = -1;
  if (ioctl(slave, FIONREAD, &unread) != 0) unread = -1;
  close(slave);
  return unread;
}

// Looked at in this order, so that each fact still holds at the next: the program has read
// every byte sent, then every process is blocked with no signal to take and each leaf waits
// for input with no timeout (so what it read is handled and drawn), then the master is
// drained (so what it drew is here).
bool VtermTerminal::Idle(bool timerMayRun) {
  if (master_ < 0 || programPid_ <= 0) return false;
  if (exitKnown_) {
    Drain();
    ReleaseHeldBack();
    return true;
  }
  if (UnreadInput() != 0) return false;
  for (const TreeProcess& process : ProcessTree(programPid_)) {
    // A signal taken before the look at its call has been handled by the time the call
    // shows it blocked; one not taken yet wakes it.
    if (SignalPending(process.pid)) return false;
    const Blocking blocking = BlockingOf(process.pid);
    if (blocking == Blocking::Running) return false;
    if (!process.leaf) continue;
    // Only leaves must wait for input: a parent such as a shell may be blocked in its wait for a
    // child.
    if (blocking != Blocking::WaitingForInput && !(timerMayRun && blocking == Blocking::WaitingOnATimer)) return false;
  }
  const std::size_t sentBefore = bytesSent_;
  Drain();
  // The program waits with a character unfinished: it is shown broken, as it is.
  ReleaseHeldBack();
  // The emulator answered a query in what was drained: the program has that to read.
  return bytesSent_ == sentBefore;
}

bool VtermTerminal::WaitForIdle(int timeoutMs, bool timerMayRun) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (Idle(timerMayRun)) return true;
    if (Clock::now() >= deadline) return false;
    // Pumping between looks also empties the terminal, so a program blocked on a full one can go
    // on.
    Pump(std::min(1, MillisecondsLeft(deadline)));
  }
}

bool VtermTerminal::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the deadline, so a timeout of 0 still gets one look at the current state.
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    Pump(std::min(20, MillisecondsLeft(deadline)));
  }
}

bool VtermTerminal::WaitForText(std::string_view text, int timeoutMs) {
  return WaitUntil([&] { return ScreenContains(text); }, timeoutMs);
}

bool VtermTerminal::WaitForRowText(int row, std::string_view text, int timeoutMs) {
  return WaitUntil([&] { return RowText(row).find(text) != std::string::npos; }, timeoutMs);
}

ExitStatus VtermTerminal::WaitForExit(int timeoutMs) {
  ExitStatus result;
  if (programPid_ <= 0) return result;
  bool ended = WaitUntil([&] { return exitKnown_; }, timeoutMs);
  if (!ended) {
    kill(programPid_, SIGKILL);
    kill(programPid_, SIGCONT);
    WaitUntil([&] { return exitKnown_; }, 2000);
  }
  // Everything the program wrote is in the terminal by now: take the rest.
  while (Pump(20)) {
  }
  ReleaseHeldBack();
  // Tells whether the program ended in time by itself. One killed here has finished false but,
  // once its status arrives, signaled true with SIGKILL.
  result.finished = ended;
  if (exitKnown_ && WIFEXITED(waitStatus_)) {
    result.exited = true;
    result.code = WEXITSTATUS(waitStatus_);
  }
  if (exitKnown_ && WIFSIGNALED(waitStatus_)) {
    result.signaled = true;
    result.signal = WTERMSIG(waitStatus_);
  }
  return result;
}

bool VtermTerminal::Stopped() const {
  return programPid_ > 0 && !exitKnown_ && ProcessStopped(programPid_);
}

ShownCell VtermTerminal::Cell(int column, int row) const {
  ShownCell result;
  VTermScreenCell cell{};
  // VTermPos holds the row first and counts from 0, so Cell(1, 1) reads {0, 0}. A position off the
  // screen returns a default ShownCell.
  VTermPos position{row - 1, column - 1};
  if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
      !vterm_screen_get_cell(screen_, position, &cell))
    return result;
  result.text.clear();
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    // libvterm marks the right half of a double-width character this way. Such a cell reads as a
    // space, so text searched for must have a space after each wide character.
    if (cell.chars[i] == static_cast<uint32_t>(-1)) break;
    AppendUtf8(result.text, cell.chars[i]);
  }
  if (result.text.empty()) {
    result.text = " ";
  } else {
    result.codePoint = cell.chars[0];
  }
  int foreground = PcColour(screen_, cell.fg, true);
  int background = PcColour(screen_, cell.bg, false);
  result.reverse = cell.attrs.reverse;
  // The colours are given as seen: default text in reverse is 0 on 7.
  result.foreground = result.reverse ? background : foreground;
  result.background = result.reverse ? foreground : background;
  result.bold = cell.attrs.bold;
  result.blink = cell.attrs.blink;
  result.underline = cell.attrs.underline != 0;
  return result;
}

int VtermTerminal::Attribute(int column, int row) const {
  ShownCell cell = Cell(column, row);
  // The PC's attribute layout, background in the high four bits: 15 on 1 gives 31. Bold and blink
  // are not part of it.
  return cell.background * 16 + cell.foreground;
}

std::string VtermTerminal::Text(int column, int row, int count) const {
  std::string result;
  for (int c = column; c < column + count; ++c) result += Cell(c, row).text;
  return result;
}

std::string VtermTerminal::RowText(int row) const { return Text(1, row, columns_); }

std::string VtermTerminal::ScreenText() const {
  std::string result;
  for (int row = 1; row <= rows_; ++row) result += RowText(row) + "\n";
  return result;
}

bool VtermTerminal::ScreenContains(std::string_view text) const {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int row = 1; row <= rows_; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}

CursorState VtermTerminal::Cursor() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.col + 1, position.row + 1, cursorVisible_, cursorShape_};
}

termios VtermTerminal::Modes() const {
  termios modes{};
  // Without a terminal the result is all zeros.
  if (master_ >= 0) tcgetattr(master_, &modes);
  return modes;
}

void VtermTerminal::SendSignal(int signal) {
  if (programPid_ > 0 && !exitKnown_) kill(programPid_, signal);
}

void VtermTerminal::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  // The emulator changes size first: TIOCSWINSZ sends SIGWINCH to the foreground job, and what it
  // redraws must meet a screen of the new size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

}  // namespace e2e
