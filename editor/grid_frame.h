#pragma once
// The fixed frame of the grid screen: the 80-byte lines of rows 2 to 24.
#include <array>
#include <cstdint>

#include "platform/emulated_pc/screen.h"

// Each grid row holds four entries, each in a band of 18 columns between two frame lines.
constexpr int EntriesPerRow = 4;
constexpr int BandWidth = 18;

using FrameLine = std::array<uint8_t, ScreenColumns>;

// The frame line of a screen row from 2 to 24.
FrameLine FrameLineOfRow(int row);
