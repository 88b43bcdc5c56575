#include <gtest/gtest.h>

#include <cctype>

#include "ui/terminal/narrow_glyph.h"

namespace {

using ui::terminal::NarrowGlyphFor;

TEST(NarrowGlyphTest, FramesOfEveryStyleUseTheLineDrawingSet) {
  struct Case {
    int byte;
    char acs;
    char ascii;
  };
  const Case cases[] = {
      {0xDA, 'l', '+'}, {0xC4, 'q', '-'}, {0xBF, 'k', '+'}, {0xB3, 'x', '|'}, {0xC0, 'm', '+'},
      {0xD9, 'j', '+'}, {0xC9, 'l', '+'}, {0xCD, 'q', '-'}, {0xBB, 'k', '+'}, {0xBA, 'x', '|'},
      {0xC8, 'm', '+'}, {0xBC, 'j', '+'}, {0xD5, 'l', '+'}, {0xB8, 'k', '+'}, {0xD4, 'm', '+'},
      {0xBE, 'j', '+'}, {0xC3, 't', '+'}, {0xB4, 'u', '+'}, {0xC2, 'w', '+'}, {0xC1, 'v', '+'},
      {0xC5, 'n', '+'}, {0xB1, 'a', '#'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'}, {0xF8, 'f', 'o'},
  };
  for (const Case& c : cases) {
    auto glyph = NarrowGlyphFor(static_cast<std::uint8_t>(c.byte));
    EXPECT_EQ(glyph.acs, c.acs) << std::hex << c.byte;
    EXPECT_EQ(glyph.ascii, c.ascii) << std::hex << c.byte;
  }
}

TEST(NarrowGlyphTest, OtherBytesHavePrintableStandIns) {
  EXPECT_EQ(NarrowGlyphFor('A').ascii, 'A');
  EXPECT_EQ(NarrowGlyphFor('A').acs, '\0');
  EXPECT_EQ(NarrowGlyphFor(0x82).ascii, 'e');  // e acute
  EXPECT_EQ(NarrowGlyphFor(0x1B).ascii, '<');  // left arrow, never ESC
  // A scroll bar's thumb must stand out from its track.
  EXPECT_NE(NarrowGlyphFor(0x08).ascii, NarrowGlyphFor(0xB0).ascii);
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_TRUE(std::isprint(static_cast<unsigned char>(NarrowGlyphFor(static_cast<std::uint8_t>(byte)).ascii)))
        << byte;
}

}  // namespace
