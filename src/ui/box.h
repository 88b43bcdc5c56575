#pragma once

#include <cstdint>
#include <string_view>

#include "ui/cell_screen.h"

namespace ui {

// Frame styles: 0 spaces, 1 single, 2 double, 3 double vertical with single
// horizontal, 4 single vertical with double horizontal, 5 single top and left with
// double right and bottom.
struct FrameChars {
  std::uint8_t top_left, top, top_right, left, right, bottom_left, bottom, bottom_right;
};
FrameChars FrameStyle(int style);

// The characters a horizontal divider uses to meet a frame of that style.
struct DividerChars {
  std::uint8_t left, line, right;
};
DividerChars DividerStyle(int style);

void DrawFrame(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t attr, int style);
void DrawFilledBox(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t attr, int style);
// Shadow 2 columns right and 1 row down: attributes become 7, characters stay.
void DrawShadow(CellScreen& s, int col1, int row1, int col2, int row2);
void DrawShadowedBox(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t attr, int style);
// Frame in frame_attr, interior spaces in body_attr, title centred on the top border.
void DrawTitledBox(CellScreen& s, int col1, int row1, int col2, int row2, std::uint8_t frame_attr,
                   std::uint8_t title_attr, std::uint8_t body_attr, int style, std::string_view title);

}  // namespace ui
