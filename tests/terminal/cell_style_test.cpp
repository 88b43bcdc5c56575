#include <gtest/gtest.h>

#include <set>

#include "ui/terminal/cell_style.h"

namespace {

using ui::terminal::CellStyle;
using ui::terminal::ColourMode;
using ui::terminal::ColoursOfPair;
using ui::terminal::DosToAnsi;
using ui::terminal::PairCount;
using ui::terminal::StyleFor;

TEST(CellStyleTest, DosColoursMapOntoAnsiColours) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(DosToAnsi(dos), ansi[dos]) << dos;
}

// Every attribute shows its foreground and background (blink bit ignored).
TEST(CellStyleTest, SixteenColoursGiveEachAttributeItsOwnColours) {
  std::set<short> pairs;
  for (int attr = 0; attr < 256; ++attr) {
    CellStyle style = StyleFor(static_cast<std::uint8_t>(attr), ColourMode::Sixteen);
    ASSERT_GE(style.pair, 1);
    ASSERT_LE(style.pair, PairCount(ColourMode::Sixteen));
    EXPECT_FALSE(style.bold || style.reverse || style.dim || style.blank);
    auto colours = ColoursOfPair(style.pair, ColourMode::Sixteen);
    EXPECT_EQ(colours.foreground, DosToAnsi(attr & 15)) << attr;
    EXPECT_EQ(colours.background, DosToAnsi((attr >> 4) & 7)) << attr;
    pairs.insert(style.pair);
  }
  EXPECT_EQ(pairs.size(), 128u);
}

TEST(CellStyleTest, EightColoursShowBrightForegroundsBold) {
  for (int attr = 0; attr < 256; ++attr) {
    int fg = attr & 15, bg = (attr >> 4) & 7;
    CellStyle style = StyleFor(static_cast<std::uint8_t>(attr), ColourMode::Eight);
    ASSERT_GE(style.pair, 1);
    ASSERT_LE(style.pair, 63);  // the Linux console has pairs 0 to 63
    auto colours = ColoursOfPair(style.pair, ColourMode::Eight);
    if (bg == 0 && (fg == 0 || fg == 8)) {
      EXPECT_EQ(colours.foreground, 7);
      EXPECT_EQ(colours.background, 0);
      EXPECT_EQ(style.blank, fg == 0);
      EXPECT_EQ(style.dim, fg == 8);
      continue;
    }
    EXPECT_EQ(colours.foreground, DosToAnsi(fg & 7)) << attr;
    EXPECT_EQ(colours.background, DosToAnsi(bg)) << attr;
    EXPECT_EQ(style.bold, fg >= 8) << attr;
  }
}

TEST(CellStyleTest, MonochromeUsesReverseForColouredBackgrounds) {
  EXPECT_EQ(StyleFor(0x07, ColourMode::None), (CellStyle{0, false, false}));
  EXPECT_EQ(StyleFor(0x1F, ColourMode::None), (CellStyle{0, true, true}));
  EXPECT_EQ(StyleFor(0x70, ColourMode::None), (CellStyle{0, false, true}));
}

TEST(CellStyleTest, ModeFollowsTheTerminal) {
  using ui::terminal::ChooseColourMode;
  EXPECT_EQ(ChooseColourMode(true, 256, 65536), ColourMode::Sixteen);
  EXPECT_EQ(ChooseColourMode(true, 16, 256), ColourMode::Sixteen);
  EXPECT_EQ(ChooseColourMode(true, 8, 64), ColourMode::Eight);      // linux
  EXPECT_EQ(ChooseColourMode(true, 256, 64), ColourMode::Eight);    // too few pairs for 16
  EXPECT_EQ(ChooseColourMode(false, 0, 0), ColourMode::None);       // vt100
  EXPECT_EQ(ChooseColourMode(true, 8, 8), ColourMode::None);
}

}  // namespace
