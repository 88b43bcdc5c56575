#pragma once

// Compares a rectangle of a cell screen with the characters and attributes it must
// show. On a difference the failure shows the rows that differ, expected and
// actual, as glyph text (code-page-437 cells as the characters they stand for)
// with an attribute map beneath each (one letter per distinct attribute, with a
// legend) and a line of marks under the cells that differ. A tmux capture is
// compared the same way.
//
//   EXPECT_TRUE(Shows(screen, Cells(35, 7, "/prog" + Dots(15), 31)));
//   EXPECT_TRUE(Shows(screen, AttrBlock(17, 9, 64, 17, 79)));
//   EXPECT_TRUE(Shows(screen, SameAs(expected_screen)));

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "support/tmux_session.h"
#include "ui/cell_screen.h"

namespace testing_support {

// The character a code-page-437 byte stands for, as UTF-8; NUL as the symbol for
// NUL, so that it does not pass for a space. The table is the tests' own: the
// end-to-end tests link nothing of the program, so a wrong entry in its table shows
// against this one.
std::string Cp437Glyph(std::uint8_t byte);

// What a rectangle of cells must show, from its top-left cell (col, row): the
// characters row by row (code-page-437 bytes, one per cell) and the attributes
// row by row. Either may be left empty, and is then not compared.
struct ExpectedCells {
  int col = 1;
  int row = 1;
  std::vector<std::string> text;
  std::vector<std::vector<std::uint8_t>> attrs;
};

// One row of characters, all in one attribute.
inline ExpectedCells Cells(int col, int row, const std::string& text, std::uint8_t attr) {
  return {col, row, {text}, {std::vector<std::uint8_t>(text.size(), attr)}};
}

// One row of characters with the attribute of each cell.
inline ExpectedCells Cells(int col, int row, const std::string& text, std::vector<std::uint8_t> attrs) {
  return {col, row, {text}, {std::move(attrs)}};
}

// Rows of characters from (col, row), all in one attribute.
inline ExpectedCells CellRows(int col, int row, const std::vector<std::string>& rows, std::uint8_t attr) {
  ExpectedCells expected{col, row, rows, {}};
  for (const std::string& text : rows) expected.attrs.emplace_back(text.size(), attr);
  return expected;
}

// Characters only, one row or several.
inline ExpectedCells Text(int col, int row, const std::string& text) { return {col, row, {text}, {}}; }
inline ExpectedCells TextRows(int col, int row, const std::vector<std::string>& rows) { return {col, row, rows, {}}; }

// Attributes only, of one row.
inline ExpectedCells AttrsOf(int col, int row, std::vector<std::uint8_t> attrs) {
  return {col, row, {}, {std::move(attrs)}};
}

// Every cell of the rectangle from (col1, row1) to (col2, row2): this character in
// this attribute, this character only, or this attribute only.
inline ExpectedCells Block(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr) {
  const std::string text(static_cast<std::size_t>(col2 - col1 + 1), static_cast<char>(ch));
  return CellRows(col1, row1, std::vector<std::string>(static_cast<std::size_t>(row2 - row1 + 1), text), attr);
}
inline ExpectedCells CharBlock(int col1, int row1, int col2, int row2, std::uint8_t ch) {
  const std::string text(static_cast<std::size_t>(col2 - col1 + 1), static_cast<char>(ch));
  return TextRows(col1, row1, std::vector<std::string>(static_cast<std::size_t>(row2 - row1 + 1), text));
}
inline ExpectedCells AttrBlock(int col1, int row1, int col2, int row2, std::uint8_t attr) {
  const std::vector<std::uint8_t> attrs(static_cast<std::size_t>(col2 - col1 + 1), attr);
  return {col1, row1, {}, std::vector<std::vector<std::uint8_t>>(static_cast<std::size_t>(row2 - row1 + 1), attrs)};
}

// Every cell of `screen` in columns col1..col2 of rows row1..row2 (the whole
// screen by default), characters and attributes.
inline ExpectedCells SameAs(const ui::CellScreen& screen, int col1 = 1, int row1 = 1, int col2 = ui::kColumns,
                            int row2 = ui::kRows) {
  ExpectedCells expected{col1, row1, {}, {}};
  for (int row = row1; row <= row2; ++row) {
    std::string text;
    std::vector<std::uint8_t> attrs;
    for (int col = col1; col <= col2; ++col) {
      text.push_back(static_cast<char>(screen.at(col, row).ch));
      attrs.push_back(screen.at(col, row).attr);
    }
    expected.text.push_back(text);
    expected.attrs.push_back(attrs);
  }
  return expected;
}

namespace screen_matcher_detail {

// What one cell shows: its character as UTF-8 and its attribute, none when its
// colours name no attribute (a terminal's default colours).
struct Seen {
  std::string glyph;
  std::optional<std::uint8_t> attr;
};

// What the cell at (col, row) shows; nothing outside the screen.
using SeenAt = std::function<std::optional<Seen>(int col, int row)>;

// Compares `expected` with what seen(col, row) gives for each of its cells;
// attributes are compared after attr_mask.
::testing::AssertionResult Compare(const ExpectedCells& expected, const SeenAt& seen, std::uint8_t attr_mask = 0xFF);

}  // namespace screen_matcher_detail

// Whether the screen shows `expected`; the failure message shows the rows that
// differ (see the top of this file).
inline ::testing::AssertionResult Shows(const ui::CellScreen& screen, const ExpectedCells& expected) {
  return screen_matcher_detail::Compare(expected, [&screen](int col, int row) {
    std::optional<screen_matcher_detail::Seen> seen;
    if (ui::CellScreen::Inside(col, row)) seen = {Cp437Glyph(screen.at(col, row).ch), screen.at(col, row).attr};
    return seen;
  });
}

// The same for a tmux capture (TmuxSession::CaptureCells): a cell's colours stand
// for the attribute that the terminal backend shows with them (ANSI colour numbers
// 0-15 on 0-7), the blink bit aside, which no colour shows.
::testing::AssertionResult Shows(const std::vector<TmuxRow>& capture, const ExpectedCells& expected);

}  // namespace testing_support
