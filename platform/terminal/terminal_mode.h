#pragma once
// The controlling terminal's modes and signals: raw mode with signals off, a restore that
// a signal handler may run (prepared text, write(), tcsetattr), and a self-pipe that
// turns the signals the input loop handles into readable bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Saves the terminal's settings once and switches to raw mode (ISIG, IXON, echo off);
// false when the settings cannot be read.
bool EnterRawMode();
// False after a restore, e.g. when a stop has handed the terminal back.
bool RawModeActive();
// termios VERASE, the byte the terminal's Backspace sends.
uint8_t TerminalEraseCharacter();

// The text that gives the terminal back (modes, colours, cursor); up to 512 bytes, kept
// ready for a signal handler.
void SetRestoreText(std::string_view text);
// Sends the restore text and the saved settings with every signal blocked, so that a
// second signal cannot cut it short; async-signal-safe, once per raw mode.
void RestoreTerminal();

// Installs the handlers: every signal whose default action ends the process (HUP, QUIT,
// TERM, USR1, ALRM, the real-time ones ...) runs the ending-signal hook (ending_signal.h), restores and dies by the signal
// again, and so does a crash (SEGV, BUS, ABRT ...) without the hook; PIPE and XFSZ are
// ignored, so that the write fails with an error instead; TSTP restores and stops; WINCH,
// INT (Ctrl-Break, after the hook) and CONT are reported through the self-pipe.
void InstallTerminalSignals();
// Ends the program as that ending signal does: the hook, the restore, death by the signal.
[[noreturn]] void EndBySignal(int signalNumber);
int TerminalSignalDescriptor();
enum TerminalSignal : unsigned { ResizeSignal = 1, InterruptSignal = 2, ContinueSignal = 4 };
// The signals reported since the last call, as TerminalSignal bits.
unsigned TakeTerminalSignals();

// The terminal's size in cells; false when it cannot tell.
bool TerminalSize(int& columns, int& rows);
// Linux console: whether Ctrl is held now (TIOCLINUX shift state).
bool LinuxConsoleCtrlHeld();
// Bytes written to the terminal that it has not taken yet, as the system counts them
// (TIOCOUTQ): a serial line tells; a pseudo-terminal counts none. 0 when it cannot tell.
long TerminalOutputPending();
// All bytes WriteToTerminal has written since the start.
uint64_t TerminalBytesWritten();
// Writes all of it to the terminal in one call where the system allows.
void WriteToTerminal(const char* bytes, std::size_t count);
inline void WriteToTerminal(std::string_view text) { WriteToTerminal(text.data(), text.size()); }
// As at start-up: no settings saved, not raw, no restore text, the self-pipe closed (the
// handlers stay installed and report nothing until it is made again).
void ResetTerminalMode();
