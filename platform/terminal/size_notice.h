#pragma once
// The notice shown instead of the screen while the terminal is smaller than it: what is
// wrong and what to do, broken between words into lines that fit the terminal.
#include <string>

// Lines joined by CR LF, the last without one; a word wider than the terminal is left for
// the terminal to wrap.
std::string SizeNoticeText(int columns, int rows);
