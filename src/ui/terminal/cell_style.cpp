#include "ui/terminal/cell_style.h"

namespace ui::terminal {
namespace {

constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Foreground(std::uint8_t attr) { return attr & 0x0F; }
int Background(std::uint8_t attr) { return (attr >> 4) & 0x07; }

}  // namespace

int DosToAnsi(int dos_colour) {
  int base = kDosToAnsi[dos_colour & 7];
  return dos_colour & 8 ? base + 8 : base;
}

CellStyle StyleFor(std::uint8_t attr, ColourMode mode) {
  int fg = Foreground(attr);
  int bg = Background(attr);
  switch (mode) {
    case ColourMode::Sixteen:
      return {static_cast<short>(1 + bg * 16 + fg), false, false};
    case ColourMode::Eight:
      if (fg == 0 && bg == 0) return {7, false, false, false, true};
      if (fg == 8 && bg == 0) return {7, false, false, true, false};
      return {static_cast<short>(bg * 8 + (fg & 7)), (fg & 8) != 0, false};
    case ColourMode::None:
      break;
  }
  return {0, (fg & 8) != 0, bg != 0};
}

int PairCount(ColourMode mode) {
  switch (mode) {
    case ColourMode::Sixteen: return 128;
    case ColourMode::Eight: return 63;
    case ColourMode::None: break;
  }
  return 0;
}

PairColours ColoursOfPair(int pair, ColourMode mode) {
  int index = mode == ColourMode::Sixteen ? pair - 1 : pair;
  int per_background = mode == ColourMode::Sixteen ? 16 : 8;
  int fg = index % per_background;
  int bg = index / per_background;
  return {static_cast<short>(DosToAnsi(fg)), static_cast<short>(DosToAnsi(bg))};
}

ColourMode ChooseColourMode(bool has_colours, int colours, int pairs) {
  if (!has_colours || colours < 8) return ColourMode::None;
  if (colours >= 16 && pairs > 128) return ColourMode::Sixteen;
  if (pairs >= 64) return ColourMode::Eight;
  return ColourMode::None;
}

}  // namespace ui::terminal
