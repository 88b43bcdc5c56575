#include "ui/box.h"

namespace ui {

FrameChars FrameStyle(int style) {
  switch (style) {
    case 1: return {218, 196, 191, 179, 179, 192, 196, 217};
    case 2: return {201, 205, 187, 186, 186, 200, 205, 188};
    case 3: return {214, 196, 183, 186, 186, 211, 196, 189};
    case 4: return {213, 205, 184, 179, 179, 212, 205, 190};
    case 5: return {218, 196, 183, 179, 186, 212, 205, 188};
    default: return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

DividerChars DividerStyle(int style) {
  switch (style) {
    case 1: return {195, 196, 180};
    case 2: return {204, 205, 185};
    case 3: return {199, 196, 182};
    case 4: return {195, 196, 180};
    case 5: return {195, 196, 182};
    default: return {' ', ' ', ' '};
  }
}

void DrawFrame(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t attr, int style) {
  FrameChars f = FrameStyle(style);
  s.PutChar(col1, row1, f.top_left, attr);
  s.PutChar(col2, row1, f.top_right, attr);
  s.PutChar(col1, row2, f.bottom_left, attr);
  s.PutChar(col2, row2, f.bottom_right, attr);
  for (int col = col1 + 1; col < col2; ++col) {
    s.PutChar(col, row1, f.top, attr);
    s.PutChar(col, row2, f.bottom, attr);
  }
  for (int row = row1 + 1; row < row2; ++row) {
    s.PutChar(col1, row, f.left, attr);
    s.PutChar(col2, row, f.right, attr);
  }
}

void DrawFilledBox(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t attr, int style) {
  DrawFrame(s, col1, row1, col2, row2, attr, style);
  s.Fill(col1 + 1, row1 + 1, col2 - 1, row2 - 1, ' ', attr);
}

void DrawShadow(CellScreen& s, int col1, int row1, int col2, int row2) {
  for (int row = row1 + 1; row <= row2 + 1; ++row) {
    s.SetAttr(col2 + 1, row, 7);
    s.SetAttr(col2 + 2, row, 7);
  }
  for (int col = col1 + 2; col <= col2 + 2; ++col) s.SetAttr(col, row2 + 1, 7);
}

void DrawShadowedBox(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t attr, int style) {
  DrawFilledBox(s, col1, row1, col2, row2, attr, style);
  DrawShadow(s, col1, row1, col2, row2);
}

void DrawTitledBox(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t frame_attr,
                   std::uint8_t title_attr, std::uint8_t body_attr, int style, std::string_view title) {
  DrawFrame(s, col1, row1, col2, row2, frame_attr, style);
  s.Fill(col1 + 1, row1 + 1, col2 - 1, row2 - 1, ' ', body_attr);
  s.WriteBetween(col1 + 1, col2 - 1, row1, title_attr, title);
}

}  // namespace ui
