#pragma once

#include <cstdint>

// How a DOS attribute byte is shown on a terminal with 16, 8 or no colours.
namespace ui::terminal {

enum class ColourMode {
  Sixteen,  // 16 colours or more
  Eight,    // 8 colours: a bright foreground is bold
  None,     // monochrome: bright is bold; reverse video for all but plain text,
            // which is on blue, or grey or white (or black) on black
};

ColourMode ChooseColourMode(int colours);

// The ANSI colour number of a DOS colour 0-15 (DOS 1 blue is ANSI 4, ...).
int DosToAnsi(int dos_colour);

struct CellStyle {
  int fg = -1;  // ANSI colour, -1: the terminal's own
  int bg = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// Style of an attribute: foreground attr & 15, background (attr >> 4) & 7; the
// blink bit is ignored.
CellStyle StyleFor(std::uint8_t attr, ColourMode mode);

}  // namespace ui::terminal
