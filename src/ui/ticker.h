#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

// Writes text at (col,row) as a ticker: first its last character, then its last
// two, and so on up to the whole text, each step shown and followed by a click
// (500 Hz for 20 ms) and a 30 ms pause. Keys typed meanwhile stay queued.
void TickerText(int col, int row, std::uint8_t attr, std::string_view text);

}  // namespace ui
