#include "ui/shown_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/case_table.h"

namespace {

TEST(ShownNameTest, Utf8DecodedToOneCellEachUndecodableBytesAsTheyAre) {
  const testing_support::TestCase<std::string> cases[] = {
      {"plain.zip", "plain.zip"},
      {"caf\xC3\xA9.zip", "caf\x82.zip"},  // e acute
      {"\xE2\x96\x91.zip", "\xB0.zip"},    // light shade
      {"\xE6\x97\xA5.zip", "?.zip"},       // CJK: not in the code page
      {"wide\xE4\xB8\xAD\xE6\x96\x87.zip", "wide??.zip"},
      {"\xF0\x9F\x98\x80.zip", "?.zip"},  // four bytes: an emoji
      {"\xE2\x82\xAC\xC3\xA9", "?\x82"},  // euro sign, e acute
      {"\xC2\x85.zip", "?.zip"},          // a C1 control character
      {"\xE6\x97.zip", "\xE6\x97.zip"},   // cut three-byte sequence
      {"\xC3.zip", "\xC3.zip"},           // cut sequence
      {"\xC0\xAF.zip", "\xC0\xAF.zip"},   // overlong "/"
      {"\xED\xA0\x80", "\xED\xA0\x80"},   // surrogate
      {"\x1b]2;PWNED\x07.zip", "\x1b]2;PWNED\x07.zip"},
      {"\xE0\x80\xAF.zip", "\xE0\x80\xAF.zip"},  // three-byte overlong "/"
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},  // above U+10FFFF
      {"a\xE2\x82", "a\xE2\x82"},                // cut at the end of the name
      {"\x80\xBF\xFF", "\x80\xBF\xFF"},          // stray bytes
  };
  testing_support::ExpectEachRow(cases, ui::ShownName);
}

// A text field of names moves and erases by these characters: a decoded sequence is
// one character, every other byte one of its own.
TEST(ShownNameTest, FirstCharacterAndTheBytesItStandsFor) {
  struct Case {
    std::string bytes;
    std::uint8_t glyph;
    std::size_t length;
  };
  const Case cases[] = {
      {"a\xC3\xA9", 'a', 1},
      {"\xC3\xA9z", 0x82, 2},
      {"\xE2\x96\x91", 0xB0, 3},
      {"\xE2\x82\xAC", '?', 3},
      {"\xF0\x9F\x98\x80", '?', 4},
      {"\x07", 0x07, 1},
      {"\xC3"
       "a",
       0xC3, 1},
      {"\xE2\x82", 0xE2, 1},
      {"\xE0\x80\xAF", 0xE0, 1},
      {"\xED\xA0\x80", 0xED, 1},
  };
  for (const Case& c : cases) {
    ui::ShownChar first = ui::FirstShownChar(c.bytes);
    EXPECT_EQ(first.glyph, c.glyph) << c.bytes;
    EXPECT_EQ(first.length, c.length) << c.bytes;
  }
}

TEST(CutTest, CutTextEndsInTheMark) {
  EXPECT_EQ(ui::CutWithMark("ABCDEFGHIJKLMNO", 15), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(ui::CutWithMark("ABCDEFGHIJKLMNOP", 15), "ABCDEFGHIJKLMN\xAF");
  EXPECT_EQ(ui::CutWithMark("AB", 1), "\xAF");
  EXPECT_EQ(ui::CutWithMark("AB", 0), "");
  EXPECT_EQ(ui::CutWithMark("", 0), "");
}

}  // namespace
