#pragma once

// Draws a captured 80 x 25 screen as an SVG picture, as a VGA text screen shows it:
// cells of 9 x 16 pixels in the 16 colours of the PC, the line-drawing, block and
// shade characters of code page 437 (and the scroll-bar glyphs) as their 8 x 16
// bitmaps, every other character as text in a monospaced font. The same cells
// always give the same bytes.

#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace screens {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

// The SVG of `rows` (as ParseCapture reads a "capture-pane -e" output), titled
// `title`. Colours are ANSI colours 0-15 or the terminal's default (-1); a cell of
// another colour sets `error` and gives an empty string.
std::string ScreenSvg(const std::vector<testing_support::TmuxRow>& rows, const std::string& title, std::string& error);

// The RGB colour ("#AA5500") of an ANSI colour number 0-15 in the PC's palette
// (ANSI 3, DOS 6, is brown).
std::string PaletteColour(int ansi_colour);

}  // namespace screens
