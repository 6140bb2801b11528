#pragma once
// A slow line: the grid's Home and End typed 10 ms apart, 160 keys, while the terminal's
// reader takes a given number of bytes a second (0: all it can), and the time from the last
// key until the final screen stands complete, with nothing more to come.
#include <string>

#include "harness/sandbox.h"

struct SlowLinkFigures {
  bool ran = false;
  std::string reason;
  double finalAfterLastKeyMs = 0;  // the last byte that was still to come, after the last key
  long bytesAfterLastKey = 0;
  long bytesSent = 0;  // over the keys and after them
  long wholeFrameBytes = 0;  // what opening the table took: a whole frame
  std::string finalScreen;   // the screen's text at the end
};

// reference: the final screen of a run at full speed, which this run must end on (empty:
// any).
SlowLinkFigures MeasureSlowLink(const e2e::Sandbox& sandbox, long bytesPerSecond, const std::string& reference);

inline constexpr int SlowLinkKeys = 160;
inline constexpr int SlowLinkKeyGapMs = 10;
