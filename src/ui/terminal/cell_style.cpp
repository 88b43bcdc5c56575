#include "ui/terminal/cell_style.h"

namespace ui::terminal {
namespace {

constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

ColourMode ChooseColourMode(int colours) {
  if (colours >= 16) return ColourMode::Sixteen;
  if (colours >= 8) return ColourMode::Eight;
  return ColourMode::None;
}

int DosToAnsi(int dos_colour) {
  int base = kDosToAnsi[dos_colour & 7];
  return dos_colour & 8 ? base + 8 : base;
}

CellStyle StyleFor(std::uint8_t attr, ColourMode mode) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  switch (mode) {
    case ColourMode::Sixteen: return {DosToAnsi(fg), DosToAnsi(bg), false, false};
    case ColourMode::Eight: return {DosToAnsi(fg & 7), DosToAnsi(bg), (fg & 8) != 0, false};
    case ColourMode::None: break;
  }
  // Plain text stands on blue (the windows) or is grey or white on black (the
  // screen); everything else is a highlight or an accent (menu bar on grey,
  // chooser highlight on red, field labels, the focused button on black) and is
  // shown in reverse video.
  bool plain = bg == 1 || (bg == 0 && ((fg & 7) == 7 || (fg & 7) == 0));
  return {-1, -1, (fg & 8) != 0, !plain};
}

}  // namespace ui::terminal
