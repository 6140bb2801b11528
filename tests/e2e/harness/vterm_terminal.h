#pragma once
// Runs a program in a pseudo-terminal and feeds everything it writes into a terminal
// emulator, so that tests and benchmarks see the screen as a user would: text of cells,
// colours, the cursor, bells, the raw byte stream and the exit status.
//
// The program runs as the foreground job of its own session (like under a shell), so job
// control signals behave as they do for a user. Every wait has a timeout; nothing blocks.
//
// A frame is complete when the program is back waiting for input: WaitForIdle reads that
// from the process's state instead of guessing it from a spell of silence, which a loaded
// machine can stretch inside a frame.
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

struct LaunchOptions {
  std::string program;            // executable to run
  std::vector<std::string> arguments;
  std::string directory;          // working directory; empty: the current one
  int columns = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";  // LANG; the emulator itself always decodes UTF-8
  bool inputFromTerminal = true;  // false: standard input is /dev/null
  std::vector<std::string> environment;  // further NAME=value entries
  long long fileSizeLimit = 0;           // RLIMIT_FSIZE in bytes; 0: none
  int userId = -1;  // the program runs as this user and group (65534: nobody); -1: as the tests
};

// One cell as shown. Colours are PC colour numbers 0-15 (0 black ... 7 light grey ...
// 15 white), reverse video already applied; the terminal's default colours count as
// light grey on black.
struct ShownCell {
  std::string text;            // UTF-8 of the cell; " " for an empty one
  char32_t codePoint = U' ';   // first code point; U+0020 for an empty cell
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool underline = false;
};

struct CursorState {
  int column = 1;  // 1-based
  int row = 1;
  bool visible = true;
  int shape = 1;  // as the program asked: 1 block, 2 underline, 3 bar
};

struct ExitStatus {
  bool finished = false;  // false: it did not end in time and was killed
  bool exited = false;    // ended by exit(): code holds the exit code
  int code = -1;
  bool signaled = false;  // ended by a signal: signal holds it
  int signal = 0;
};

// Termios fields a program can change and must put back.
bool SameModes(const termios& a, const termios& b);
std::string DescribeModes(const termios& modes);

class VtermTerminal {
 public:
  explicit VtermTerminal(const LaunchOptions& options);
  ~VtermTerminal();
  VtermTerminal(const VtermTerminal&) = delete;
  VtermTerminal& operator=(const VtermTerminal&) = delete;

  bool Started() const { return programPid_ > 0; }
  pid_t ProgramId() const { return programPid_; }

  // Input to the program, as the terminal would send it.
  void Send(std::string_view bytes);
  // Text pasted as the terminal sends it: between the bracketed-paste markers only while
  // the emulator has that mode on.
  void Paste(std::string_view text);
  // The terminal stops taking the program's output, as flow control would, so that its
  // writes block (false: they go on).
  void SuspendOutput(bool suspended);
  // As much of bytes as the terminal takes now without waiting; how much that was. A long
  // input goes in with these and Pump between them, so that a program blocked on its output
  // cannot stall both sides.
  std::size_t SendWhatFits(std::string_view bytes);

  // Reads what the program wrote for up to milliseconds; true when anything arrived.
  bool Pump(int milliseconds);
  // A slow reader: each Pump from now on takes at most bytes (0: all there is).
  void LimitPump(std::size_t bytes) { pumpLimit_ = bytes; }
  // Waits until the program has written nothing for quietMs (true), or timeoutMs passed.
  // Only for programs that wait for input with a timer of their own; see WaitForIdle.
  bool Settle(int quietMs = 80, int timeoutMs = 5000);
  // Waits until the program has read every byte sent to it, it and every process it started
  // are blocked, those with no child waiting for input with no timeout, and all it wrote is
  // in the emulator (true); or it ended, and all it wrote is in (true); false after
  // timeoutMs. A timer of the program's own (Esc's silence, a paste's) runs out first,
  // unless timerMayRun: then a wait for input on a timer counts too (to see a frame drawn
  // inside a paste, before its silence ends).
  bool WaitForIdle(int timeoutMs = 5000, bool timerMayRun = false);
  // Takes in everything the program wrote so far (of a program stopped, say): a read that
  // finds nothing first waits for the bytes the kernel still carries, which poll does not.
  void Drain();
  // Waits until condition holds (true) or timeoutMs passed; reads output meanwhile.
  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
  bool WaitForText(std::string_view text, int timeoutMs = 5000);
  bool WaitForRowText(int row, std::string_view text, int timeoutMs = 5000);
  // Waits for the exit (reading output meanwhile); kills the program after timeoutMs.
  ExitStatus WaitForExit(int timeoutMs = 5000);
  bool Exited() const { return exitKnown_; }
  // The program is stopped by job control (SIGTSTP, SIGSTOP ...).
  bool Stopped() const;

  // The screen as shown. Columns and rows are 1-based.
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  ShownCell Cell(int column, int row) const;
  int Attribute(int column, int row) const;  // background * 16 + foreground
  std::string Text(int column, int row, int count) const;
  std::string RowText(int row) const;
  std::string ScreenText() const;  // all rows, each ended by '\n'
  bool ScreenContains(std::string_view text) const;
  CursorState Cursor() const;

  int Bells() const { return bells_; }
  // The window title as last set; the emulator keeps no title stack, so a pop leaves it.
  // Whether the program pushed and popped it shows in RawOutput().
  const std::string& Title() const { return title_; }
  std::size_t BytesReceived() const { return raw_.size(); }
  const std::string& RawOutput() const { return raw_; }

  // The pseudo-terminal's modes, read from the master side: now, and as they were before
  // the program started.
  termios Modes() const;
  const termios& InitialModes() const { return initialModes_; }
  void SendSignal(int signal);
  // Changes the window size (the program gets SIGWINCH) and the emulator's size.
  void Resize(int columns, int rows);
  // Bytes straight into the emulator, not to the program (to paint a screen a program
  // has to redraw, for example).
  void FeedEmulator(std::string_view bytes);

 private:
  void Absorb(const char* bytes, std::size_t count);
  void ReleaseHeldBack();
  int UnreadInput() const;
  bool Idle(bool timerMayRun);
  void ReadStatusPipe();
  void SendEmulatorReplies();
  friend struct EmulatorEvents;

  termios initialModes_{};
  int master_ = -1;
  int statusPipe_ = -1;
  pid_t helperPid_ = -1;
  pid_t programPid_ = -1;
  bool exitKnown_ = false;
  int waitStatus_ = 0;
  int columns_;
  int rows_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  int bells_ = 0;
  std::string title_;
  std::string raw_;
  std::string statusBytes_;
  std::size_t bytesSent_ = 0;
  std::size_t heldBack_ = 0;  // the end of raw_ not yet given to the emulator
  std::size_t pumpLimit_ = 0;
};

}  // namespace e2e
