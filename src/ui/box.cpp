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

void DrawFrame(CellScreen& s, const Rect& box, const BoxLook& look) {
  FrameChars f = FrameStyle(look.style);
  std::uint8_t attr = look.attr;
  s.PutChar(box.col1, box.row1, f.top_left, attr);
  s.PutChar(box.col2, box.row1, f.top_right, attr);
  s.PutChar(box.col1, box.row2, f.bottom_left, attr);
  s.PutChar(box.col2, box.row2, f.bottom_right, attr);
  for (int col = box.col1 + 1; col < box.col2; ++col) {
    s.PutChar(col, box.row1, f.top, attr);
    s.PutChar(col, box.row2, f.bottom, attr);
  }
  for (int row = box.row1 + 1; row < box.row2; ++row) {
    s.PutChar(box.col1, row, f.left, attr);
    s.PutChar(box.col2, row, f.right, attr);
  }
}

void DrawFilledBox(CellScreen& s, const Rect& box, const BoxLook& look) {
  DrawFrame(s, box, look);
  s.Fill(box.col1 + 1, box.row1 + 1, box.col2 - 1, box.row2 - 1, ' ', look.attr);
}

void DrawShadow(CellScreen& s, const Rect& box) {
  for (int row = box.row1 + 1; row <= box.row2 + 1; ++row) {
    s.SetAttr(box.col2 + 1, row, 7);
    s.SetAttr(box.col2 + 2, row, 7);
  }
  for (int col = box.col1 + 2; col <= box.col2 + 2; ++col) s.SetAttr(col, box.row2 + 1, 7);
}

void DrawShadowedBox(CellScreen& s, const Rect& box, const BoxLook& look) {
  DrawFilledBox(s, box, look);
  DrawShadow(s, box);
}

void DrawTitledBox(CellScreen& s, const Rect& box, const TitledBoxLook& look, std::string_view title) {
  DrawFrame(s, box, {look.frame, look.style});
  s.Fill(box.col1 + 1, box.row1 + 1, box.col2 - 1, box.row2 - 1, ' ', look.body);
  s.WriteBetween(box.col1 + 1, box.col2 - 1, box.row1, look.title, title);
}

}  // namespace ui
