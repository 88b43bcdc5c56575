#include <gtest/gtest.h>

#include "ui/terminal/cell_style.h"

namespace {

using ui::terminal::CellStyle;
using ui::terminal::ChooseColourMode;
using ui::terminal::ColourMode;
using ui::terminal::DosToAnsi;
using ui::terminal::StyleFor;

TEST(CellStyleTest, DosColoursMapOntoAnsiColours) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(DosToAnsi(dos), ansi[dos]) << dos;
}

struct StyleCase {
  int attr;
  CellStyle sixteen;
  CellStyle eight;
  CellStyle none;
};

TEST(CellStyleTest, AttributesInEachColourMode) {
  const StyleCase cases[] = {
      {0x07, {7, 0}, {7, 0}, {}},
      {0x0F, {15, 0}, {7, 0, true}, {-1, -1, true}},
      {0x1E, {11, 4}, {3, 4, true}, {-1, -1, true}},        // yellow on blue: window text
      {0x1A, {10, 4}, {2, 4, true}, {-1, -1, true}},        // light green on blue
      {0x7F, {15, 7}, {7, 7, true}, {-1, -1, true, true}},  // white on light grey: menu bar
      {0x17, {7, 4}, {7, 4}, {}},
      {0x4C, {9, 1}, {1, 1, true}, {-1, -1, true, true}},   // light red on red
      {0x4F, {15, 1}, {7, 1, true}, {-1, -1, true, true}},  // white on red: chooser highlight
      {0x9F, {15, 4}, {7, 4, true}, {-1, -1, true}},        // blink bit ignored
      {0xF0, {0, 7}, {0, 7}, {-1, -1, false, true}},
      {0x08, {8, 0}, {0, 0, true}, {-1, -1, true}},
      {0x0C, {9, 0}, {1, 0, true}, {-1, -1, true, true}},  // light red on black: focused button
      {0x02, {2, 0}, {2, 0}, {-1, -1, false, true}},       // green on black: a frame
      {0x30, {0, 6}, {0, 6}, {-1, -1, false, true}},       // black on cyan: a field
  };
  for (const StyleCase& c : cases) {
    auto attr = static_cast<std::uint8_t>(c.attr);
    EXPECT_EQ(StyleFor(attr, ColourMode::Sixteen), c.sixteen) << std::hex << c.attr;
    EXPECT_EQ(StyleFor(attr, ColourMode::Eight), c.eight) << std::hex << c.attr;
    EXPECT_EQ(StyleFor(attr, ColourMode::None), c.none) << std::hex << c.attr;
  }
}

TEST(CellStyleTest, EveryAttributeKeepsItsColoursWithSixteen) {
  for (int attr = 0; attr < 256; ++attr) {
    CellStyle style = StyleFor(static_cast<std::uint8_t>(attr), ColourMode::Sixteen);
    EXPECT_EQ(style.fg, DosToAnsi(attr & 15));
    EXPECT_EQ(style.bg, DosToAnsi((attr >> 4) & 7));
  }
}

TEST(CellStyleTest, ModeFollowsTheNumberOfColours) {
  EXPECT_EQ(ChooseColourMode(256), ColourMode::Sixteen);
  EXPECT_EQ(ChooseColourMode(16), ColourMode::Sixteen);
  EXPECT_EQ(ChooseColourMode(8), ColourMode::Eight);
  EXPECT_EQ(ChooseColourMode(0), ColourMode::None);
}

}  // namespace
