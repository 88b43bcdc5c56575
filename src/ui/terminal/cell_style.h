#pragma once

#include <cstdint>

// How a DOS attribute byte is shown on a terminal with 16, 8 or no colours.
namespace ui::terminal {

// The terminal's colour capability.
enum class ColourMode {
  Sixteen,  // 16 colours and at least 129 colour pairs
  Eight,    // 8 colours and at least 64 pairs: a bright foreground is bold
  None,     // monochrome: a coloured background is reverse video
};

// The ANSI colour number of a DOS colour 0-15 (DOS 1 blue is ANSI 4, ...).
int DosToAnsi(int dos_colour);

struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool reverse = false;
  bool dim = false;
  // The character is invisible: draw a space instead.
  bool blank = false;
  bool operator==(const CellStyle&) const = default;
};

// Style of an attribute: foreground attr & 15, background (attr >> 4) & 7; the
// blink bit is ignored.
CellStyle StyleFor(std::uint8_t attr, ColourMode mode);

// Colour pairs the mode uses, numbered 1..PairCount(mode). With 8 colours the
// pairs are 1..63, one per combination but black on black (the Linux console has
// only 64 pairs, and pair 0 is the terminal's default colours): black text on black
// is drawn as a space, dark grey on black as dim light grey.
int PairCount(ColourMode mode);
struct PairColours {
  short foreground;
  short background;
};
// ANSI colours of pair 1..PairCount(mode).
PairColours ColoursOfPair(int pair, ColourMode mode);

ColourMode ChooseColourMode(bool has_colours, int colours, int pairs);

}  // namespace ui::terminal
