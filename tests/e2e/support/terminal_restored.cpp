/*
 * Compares the emulator's modes with those from before the start, then feeds it a probe character,
 * because leftover colours or bold show only in newly written text.
 */
#include "support/terminal_restored.h"

#include <gtest/gtest.h>

namespace e2e {

void ExpectTerminalRestored(VtermTerminal& terminal) {
  EXPECT_TRUE(SameModes(terminal.InitialModes(), terminal.Modes()))
      << "before: " << DescribeModes(terminal.InitialModes())
      << "\nafter:  " << DescribeModes(terminal.Modes());
  EXPECT_TRUE(terminal.Cursor().visible);
  terminal.FeedEmulator("\x1b[25;80HX");
  EXPECT_EQ(terminal.Attribute(80, 25), 0x07);
  EXPECT_FALSE(terminal.Cell(80, 25).bold);
}

}  // namespace e2e
