#pragma once

// Compares a rectangle of a cell screen with the characters and attributes it must
// show. On a difference the failure shows the rows that differ, expected and
// actual, as glyph text (code-page-437 cells as the characters they stand for)
// with an attribute map beneath each (one letter per distinct attribute, with a
// legend) and a line of marks under the cells that differ. A tmux capture is
// compared the same way.
//
//   EXPECT_TRUE(Shows(screen, Cells(35, 7, "/prog" + Dots(15), 31)));
//   EXPECT_TRUE(Shows(screen, SameAs(expected_screen)));

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
inline std::string Cp437Glyph(std::uint8_t byte) {
  static const char16_t kLow[32] = {0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  static const char16_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
      0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
      0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
      0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
      0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
      0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
      0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
      0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
      0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  char32_t code = byte < 32 ? kLow[byte] : byte == 0x7F ? 0x2302 : byte >= 0x80 ? kHigh[byte - 0x80] : byte;
  return talvo::EncodeUtf8(code);
}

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

inline std::string Glyphs(const std::string& bytes) {
  std::string text;
  for (char c : bytes) text += Cp437Glyph(static_cast<std::uint8_t>(c));
  return text;
}

// Letters for the attributes in the order they are met: a-z, then A-Z, then 0-9
// ("?" in an actual row: colours that name no attribute).
class AttrLetters {
 public:
  char operator()(std::uint8_t attr) {
    auto [at, added] = letters_.emplace(attr, '?');
    if (added) {
      static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
      at->second = order_.size() < sizeof kLetters - 1 ? kLetters[order_.size()] : '?';
      order_.push_back(attr);
    }
    return at->second;
  }
  std::string Legend() const {
    std::ostringstream out;
    out << "attributes:";
    for (std::uint8_t attr : order_) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", attr);
      out << "  " << letters_.at(attr) << " = " << hex << " (" << int{attr} << ")";
    }
    return out.str();
  }

 private:
  std::map<std::uint8_t, char> letters_;
  std::vector<std::uint8_t> order_;
};

}  // namespace screen_matcher_detail

namespace screen_matcher_detail {

// What one cell shows: its character as UTF-8 and its attribute, none when its
// colours name no attribute (a terminal's default colours).
struct Seen {
  std::string glyph;
  std::optional<std::uint8_t> attr;
};

// Compares `expected` with what seen(col, row) gives for each of its cells (nothing
// outside the screen); attributes are compared after attr_mask.
template <typename SeenAt>
::testing::AssertionResult Compare(const ExpectedCells& expected, SeenAt seen, std::uint8_t attr_mask = 0xFF) {
  const std::size_t rows = std::max(expected.text.size(), expected.attrs.size());
  int cells = 0, differing = 0;
  std::ostringstream report;
  AttrLetters letters;
  auto letter = [&letters](const std::optional<std::uint8_t>& attr) { return attr ? letters(*attr) : '?'; };
  for (std::size_t i = 0; i < rows; ++i) {
    const int row = expected.row + static_cast<int>(i);
    const std::string* text = i < expected.text.size() ? &expected.text[i] : nullptr;
    const std::vector<std::uint8_t>* attrs = i < expected.attrs.size() ? &expected.attrs[i] : nullptr;
    const std::size_t width = std::max(text ? text->size() : 0, attrs ? attrs->size() : 0);
    std::string actual_text, actual_map, marks;
    bool row_differs = false;
    for (std::size_t k = 0; k < width; ++k) {
      const int col = expected.col + static_cast<int>(k);
      ++cells;
      const std::optional<Seen> cell = seen(col, row);
      bool differs = !cell || (text && k >= text->size()) || (attrs && k >= attrs->size());
      if (cell && text && k < text->size() && Cp437Glyph(static_cast<std::uint8_t>((*text)[k])) != cell->glyph)
        differs = true;
      if (cell && attrs && k < attrs->size() && (!cell->attr || (((*attrs)[k] ^ *cell->attr) & attr_mask) != 0))
        differs = true;
      actual_text += cell ? cell->glyph : "?";
      actual_map += cell ? letter(cell->attr) : '?';
      marks += differs ? '^' : ' ';
      if (differs) {
        ++differing;
        row_differs = true;
      }
    }
    if (!row_differs) continue;
    std::string expected_text = "(characters not compared)", expected_map = "(attributes not compared)";
    if (text) expected_text = Glyphs(*text);
    if (attrs) {
      expected_map.clear();
      for (std::uint8_t attr : *attrs) expected_map += letters(attr);
    }
    const std::string label = "row " + std::to_string(row) + ", ";
    const std::string pad(label.size() + 10, ' ');
    report << "\n"
           << label << "expected: |" << expected_text << "|\n"
           << pad << "|" << expected_map << "|\n"
           << label << "actual:   |" << actual_text << "|\n"
           << pad << "|" << actual_map << "|\n"
           << pad << " " << marks << "\n";
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " of " << cells << " cells differ from column " << expected.col
                                       << ", row " << expected.row << ":" << report.str() << letters.Legend();
}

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
inline ::testing::AssertionResult Shows(const std::vector<TmuxRow>& capture, const ExpectedCells& expected) {
  return screen_matcher_detail::Compare(
      expected,
      [&capture](int col, int row) {
        std::optional<screen_matcher_detail::Seen> seen;
        if (row < 1 || row > static_cast<int>(capture.size())) return seen;
        const TmuxRow& cells = capture[static_cast<std::size_t>(row - 1)];
        if (col < 1 || col > static_cast<int>(cells.size())) return seen;
        const TmuxCell& cell = cells[static_cast<std::size_t>(col - 1)];
        static const int kDosOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        seen = screen_matcher_detail::Seen{cell.text, std::nullopt};
        if (cell.fg >= 0 && cell.fg <= 15 && cell.bg >= 0 && cell.bg <= 7)
          seen->attr = static_cast<std::uint8_t>(kDosOfAnsi[cell.bg] << 4 | (cell.fg & 8) | kDosOfAnsi[cell.fg & 7]);
        return seen;
      },
      0x7F);
}

}  // namespace testing_support
