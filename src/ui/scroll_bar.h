#pragma once

#include <cstdint>

#include "ui/cell_screen.h"

namespace ui {

// The track cell (0 to cells - 1) that marks position `position` (from 1) of
// `count`: position * cells div count, the first cell for position 1 and the last
// for the last position.
int ScrollMark(int position, int count, int cells);

// A scroll bar from `first` to `last` (inclusive): an arrow at each end, the track
// (176) between them and the mark (8) on track cell `mark`. Without room for a
// track only the arrows are drawn.
void DrawVerticalScrollBar(CellScreen& s, int col, int first, int last, int mark, std::uint8_t attr);
void DrawHorizontalScrollBar(CellScreen& s, int row, int first, int last, int mark, std::uint8_t attr);

}  // namespace ui
