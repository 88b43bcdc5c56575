#include "ui/cell_screen.h"

namespace ui {

CellScreen::CellScreen() { cells_.fill(Cell{' ', 7}); }

void CellScreen::Put(int col, int row, Cell cell) {
  if (!Inside(col, row)) return;
  Cell& target = cells_[Index(col, row)];
  if (target == cell) return;
  target = cell;
  ++version_;
}

void CellScreen::PutChar(int col, int row, std::uint8_t ch, std::uint8_t attr) { Put(col, row, Cell{ch, attr}); }

void CellScreen::SetAttr(int col, int row, std::uint8_t attr) {
  if (!Inside(col, row)) return;
  Put(col, row, Cell{at(col, row).ch, attr});
}

void CellScreen::Fill(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr) {
  for (int row = row1; row <= row2; ++row)
    for (int col = col1; col <= col2; ++col) PutChar(col, row, ch, attr);
}

void CellScreen::Write(int col, int row, std::uint8_t attr, std::string_view text) {
  for (char c : text) PutChar(col++, row, static_cast<std::uint8_t>(c), attr);
}

void CellScreen::WriteChars(int col, int row, std::string_view text) {
  for (char c : text) {
    if (Inside(col, row)) PutChar(col, row, static_cast<std::uint8_t>(c), at(col, row).attr);
    ++col;
  }
}

void CellScreen::WriteCentred(int row, std::uint8_t attr, std::string_view text) {
  int length = static_cast<int>(text.size());
  Write((kColumns - length) / 2 + 1, row, attr, text);
}

void CellScreen::WriteBetween(int col1, int col2, int row, std::uint8_t attr, std::string_view text) {
  int width = col2 - col1 + 1;
  int length = static_cast<int>(text.size());
  Write(col1 + (width - length) / 2, row, attr, text);
}

int CellScreen::WriteHot(int col, int row, std::uint8_t attr, std::uint8_t hot_attr, std::string_view text) {
  bool hot = false;
  int written = 0;
  for (char c : text) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    PutChar(col + written, row, static_cast<std::uint8_t>(c), hot ? hot_attr : attr);
    ++written;
  }
  return written;
}

int HotTextLength(std::string_view text) {
  int length = 0;
  for (char c : text)
    if (c != '~') ++length;
  return length;
}

std::string_view::size_type HotLetterIndex(std::string_view text) {
  auto mark = text.find('~');
  return mark == std::string_view::npos ? mark : mark + 1;
}

}  // namespace ui
