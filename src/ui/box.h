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

// How a box is drawn: one attribute for its frame and its interior, and the frame's
// style (FrameStyle).
struct BoxLook {
  std::uint8_t attr = 7;
  int style = 1;
};

// How a titled box is drawn: its frame, its title and its interior each in an
// attribute of their own, and the frame's style.
struct TitledBoxLook {
  std::uint8_t frame = 7;
  std::uint8_t title = 7;
  std::uint8_t body = 7;
  int style = 1;
};

// The frame on the rectangle's edge.
void DrawFrame(CellScreen& s, const Rect& box, const BoxLook& look);
// The frame, and the interior filled with spaces.
void DrawFilledBox(CellScreen& s, const Rect& box, const BoxLook& look);
// Shadow 2 columns right and 1 row down: attributes become 7, characters stay.
void DrawShadow(CellScreen& s, const Rect& box);
void DrawShadowedBox(CellScreen& s, const Rect& box, const BoxLook& look);
// Frame, interior spaces and the title centred on the top border.
void DrawTitledBox(CellScreen& s, const Rect& box, const TitledBoxLook& look, std::string_view title);

}  // namespace ui
