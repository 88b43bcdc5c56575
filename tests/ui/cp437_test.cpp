#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

#include "ui/cp437.h"

namespace {

struct Glyph {
  int byte;
  char32_t code_point;
};

TEST(Cp437Test, KnownGlyphs) {
  const Glyph glyphs[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x10, U'\u25BA'}, {0x18, U'\u2191'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'},
      {0xB2, U'\u2593'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xCD, U'\u2550'}, {0xD5, U'\u2552'}, {0xB8, U'\u2555'},
      {0xD4, U'\u2558'}, {0xBE, U'\u255B'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xEE, U'\u03B5'},
      {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Glyph& g : glyphs)
    EXPECT_EQ(ui::Cp437ToUnicode(static_cast<std::uint8_t>(g.byte)), g.code_point) << "byte " << g.byte;
}

TEST(Cp437Test, EveryByteButZeroComesBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    std::optional<std::uint8_t> back = ui::UnicodeToCp437(ui::Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << "byte " << byte;
    EXPECT_EQ(*back, byte);
  }
}

TEST(Cp437Test, ZeroAndLastByteAreBlanksButASpaceIs32) {
  EXPECT_EQ(ui::Cp437ToUnicode(0), U' ');
  EXPECT_EQ(ui::Cp437ToUnicode(255), U'\u00A0');
  EXPECT_EQ(ui::UnicodeToCp437(U' '), 32);
  EXPECT_EQ(ui::UnicodeToCp437(U'\0'), 0);
}

TEST(Cp437Test, AliasesFindTheirBytes) {
  const Glyph aliases[] = {
      {0xE1, U'\u03B2'},  // Greek small beta
      {0xE6, U'\u03BC'},  // Greek small mu
      {0xEE, U'\u2208'},  // element of
      {0xEA, U'\u2126'},  // ohm sign
      {0xE4, U'\u2211'},  // n-ary summation
  };
  for (const Glyph& a : aliases) EXPECT_EQ(ui::UnicodeToCp437(a.code_point), a.byte);
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
  for (char32_t cp : {U'\u20AC', U'\u00E3', U'\u4E2D', U'\U0001F600', U'\u0080', U'\u0100'})
    EXPECT_FALSE(ui::UnicodeToCp437(cp).has_value()) << static_cast<unsigned>(cp);
}

TEST(Cp437Test, EveryGlyphIsOneColumnWide) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(ui::Cp437ToUnicode(static_cast<std::uint8_t>(byte)))), 1) << "byte " << byte;
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
