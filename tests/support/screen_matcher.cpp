#include "support/screen_matcher.h"

namespace testing_support {

std::string Cp437Glyph(std::uint8_t byte) {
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

namespace screen_matcher_detail {
namespace {

std::string Glyphs(const std::string& bytes) {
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

}  // namespace

::testing::AssertionResult Compare(const ExpectedCells& expected, const SeenAt& seen, std::uint8_t attr_mask) {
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

::testing::AssertionResult Shows(const std::vector<TmuxRow>& capture, const ExpectedCells& expected) {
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
