#include "ui/scroll_bar.h"

namespace ui {
namespace {

constexpr std::uint8_t kUpArrow = 24, kDownArrow = 25, kRightArrow = 26, kLeftArrow = 27;
constexpr std::uint8_t kTrack = 176, kMark = 8;

}  // namespace

int ScrollMark(int position, int count, int cells) {
  if (position <= 1) return 0;
  if (position >= count) return cells - 1;
  return position * cells / count;
}

void DrawVerticalScrollBar(CellScreen& s, int col, int first, int last, int mark, std::uint8_t attr) {
  s.PutChar(col, first, kUpArrow, attr);
  s.PutChar(col, last, kDownArrow, attr);
  if (last - first < 2) return;
  s.Fill(col, first + 1, col, last - 1, kTrack, attr);
  s.PutChar(col, first + 1 + mark, kMark, attr);
}

void DrawHorizontalScrollBar(CellScreen& s, int row, int first, int last, int mark, std::uint8_t attr) {
  s.PutChar(first, row, kLeftArrow, attr);
  s.PutChar(last, row, kRightArrow, attr);
  if (last - first < 2) return;
  s.Fill(first + 1, row, last - 1, row, kTrack, attr);
  s.PutChar(first + 1 + mark, row, kMark, attr);
}

}  // namespace ui
