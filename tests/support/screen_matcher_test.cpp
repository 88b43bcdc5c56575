// The screen matcher of the tests: which cells it compares, and what its failure
// shows.
#include "support/screen_matcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/case_table.h"
#include "ui/cell_screen.h"

namespace {

using testing_support::Cells;
using testing_support::SameAs;
using testing_support::Shows;

// A double frame's top row at (10,5) in 0x1F.
ui::CellScreen Framed() {
  ui::CellScreen s;
  s.Write(10, 5, 0x1F, "\xC9\xCD\xCD\xCD\xBB");
  s.Write(10, 6, 0x1F, "\xBA ok\xBA");
  return s;
}

TEST(ScreenMatcher, ComparesExactlyTheCellsAskedFor) {
  const ui::CellScreen s = Framed();
  struct Case {
    const char* name;
    testing_support::ExpectedCells expected;
    bool shows;
  } cases[] = {
      {"the row as written", Cells(10, 5, "\xC9\xCD\xCD\xCD\xBB", 0x1F), true},
      {"two rows", testing_support::CellRows(10, 5, {"\xC9\xCD\xCD\xCD\xBB", "\xBA ok\xBA"}, 0x1F), true},
      {"one character other", Cells(10, 5, "\xC9\xCD\xCD\xCD\xBF", 0x1F), false},
      {"one attribute other", Cells(10, 5, "\xC9\xCD\xCD\xCD\xBB", {0x1F, 0x1F, 0x1E, 0x1F, 0x1F}), false},
      {"characters only", testing_support::Text(10, 5, "\xC9\xCD\xCD\xCD\xBB"), true},
      {"characters only, one other", testing_support::Text(10, 6, "\xBA no\xBA"), false},
      {"attributes only", testing_support::AttrsOf(9, 5, {7, 0x1F}), true},
      {"attributes only, one other", testing_support::AttrsOf(9, 5, {0x1F}), false},
      {"past the right edge", Cells(79, 1, "   ", 7), false},
      {"the same screen", SameAs(Framed()), true},
      {"a blank screen", SameAs(ui::CellScreen()), false},
      {"a blank screen where this one is blank too", SameAs(ui::CellScreen(), 1, 7, 80, 25), true},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(Shows(s, c.expected)), c.shows) << c.name;
}

TEST(ScreenMatcher, FailureShowsTheDifferingRowsAsGlyphsWithTheirAttributes) {
  ui::CellScreen expected = Framed();
  expected.PutChar(12, 5, 0xCD, 0x4E);
  expected.PutChar(14, 5, 0xBF, 0x1F);
  ::testing::AssertionResult result = Shows(Framed(), SameAs(expected, 10, 5, 14, 6));
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_EQ(message,
            "2 of 10 cells differ from column 10, row 5:\n"
            "row 5, expected: |\u2554\u2550\u2550\u2550\u2510|\n"
            "                 |aabaa|\n"
            "row 5, actual:   |\u2554\u2550\u2550\u2550\u2557|\n"
            "                 |aaaaa|\n"
            "                    ^ ^\n"
            "attributes:  a = 0x1F (31)  b = 0x4E (78)")
      << message;
}

TEST(ScreenMatcher, GlyphsOfCodePage437) {
  const testing_support::TestCase<std::uint8_t, std::string> cases[] = {
      {0x00, "\u2400"}, {0x01, "\u263A"}, {0x1F, "\u25BC"}, {'A', "A"},       {0x7F, "\u2302"},
      {0x80, "\u00C7"}, {0x82, "\u00E9"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
      {0xE1, "\u00DF"}, {0xF9, "\u2219"}, {0xFA, "\u00B7"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"}};
  testing_support::ExpectEachRow(cases, testing_support::Cp437Glyph);
}

// A capture's cells: white on blue is attribute 0x1F, bright yellow on red 0x4E;
// the terminal's default colours are no attribute.
TEST(ScreenMatcher, ReadsATmuxCaptureByGlyphsAndColours) {
  std::vector<testing_support::TmuxRow> capture(2, testing_support::TmuxRow(4));
  capture[0][0] = {"\u2554", 15, 4, false};
  capture[0][1] = {"\u2550", 15, 4, false};
  capture[0][2] = {"A", 11, 1, false};
  capture[1][0] = {"x", -1, -1, false};
  struct Case {
    const char* name;
    testing_support::ExpectedCells expected;
    bool shows;
  } cases[] = {
      {"glyphs and colours", Cells(1, 1, "\xC9\xCD", 0x1F), true},
      {"the blink bit is not shown", Cells(1, 1, "\xC9\xCD", 0x9F), true},
      {"a bright colour", Cells(3, 1, "A", 0x4E), true},
      {"a glyph other", Cells(1, 1, "\xC9\xC4", 0x1F), false},
      {"a colour other", Cells(3, 1, "A", 0x4F), false},
      {"default colours", Cells(1, 2, "x", 0x07), false},
      {"default colours, characters only", testing_support::Text(1, 2, "x"), true},
      {"below the capture", testing_support::Text(1, 3, "x"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(Shows(capture, c.expected)), c.shows) << c.name;
}

}  // namespace
