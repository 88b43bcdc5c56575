#include "screen_svg.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "common/utf8.h"
#include "ui/cp437.h"
#include "ui/terminal/cell_style.h"

namespace screens {
namespace {

using testing_support::TmuxCell;
using testing_support::TmuxRow;

constexpr const char* kFonts = "'DejaVu Sans Mono','Liberation Mono',Consolas,Menlo,monospace";
constexpr int kFontSize = 15;
constexpr int kBaseline = 12;  // from the top of a cell

// The PC's palette, by DOS colour number.
constexpr std::array<const char*, 16> kDosPalette = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                                     "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                                     "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

using Bitmap = std::array<std::uint8_t, 16>;  // rows, bit 7 the leftmost pixel

// Rows of a line-drawing glyph: `top` for rows 0-4, rows 5, 6 and 7 as given, `bottom`
// for rows 8-15. Every box character of code page 437 is one of these.
constexpr Bitmap Box(std::uint8_t top, std::uint8_t r5, std::uint8_t r6, std::uint8_t r7, std::uint8_t bottom) {
  return {top, top, top, top, top, r5, r6, r7, bottom, bottom, bottom, bottom, bottom, bottom, bottom, bottom};
}

constexpr Bitmap Repeated(std::uint8_t even, std::uint8_t odd) {
  Bitmap rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i % 2 == 0 ? even : odd;
  return rows;
}

// The VGA font's glyphs for 0xB3-0xDA, in order.
constexpr std::array<Bitmap, 40> kBoxGlyphs = {
    Box(0x18, 0x18, 0x18, 0x18, 0x18),  // B3 │
    Box(0x18, 0x18, 0x18, 0xF8, 0x18),  // B4 ┤
    Box(0x18, 0xF8, 0x18, 0xF8, 0x18),  // B5 ╡
    Box(0x36, 0x36, 0x36, 0xF6, 0x36),  // B6 ╢
    Box(0x00, 0x00, 0x00, 0xFE, 0x36),  // B7 ╖
    Box(0x00, 0xF8, 0x18, 0xF8, 0x18),  // B8 ╕
    Box(0x36, 0xF6, 0x06, 0xF6, 0x36),  // B9 ╣
    Box(0x36, 0x36, 0x36, 0x36, 0x36),  // BA ║
    Box(0x00, 0xFE, 0x06, 0xF6, 0x36),  // BB ╗
    Box(0x36, 0xF6, 0x06, 0xFE, 0x00),  // BC ╝
    Box(0x36, 0x36, 0x36, 0xFE, 0x00),  // BD ╜
    Box(0x18, 0xF8, 0x18, 0xF8, 0x00),  // BE ╛
    Box(0x00, 0x00, 0x00, 0xF8, 0x18),  // BF ┐
    Box(0x18, 0x18, 0x18, 0x1F, 0x00),  // C0 └
    Box(0x18, 0x18, 0x18, 0xFF, 0x00),  // C1 ┴
    Box(0x00, 0x00, 0x00, 0xFF, 0x18),  // C2 ┬
    Box(0x18, 0x18, 0x18, 0x1F, 0x18),  // C3 ├
    Box(0x00, 0x00, 0x00, 0xFF, 0x00),  // C4 ─
    Box(0x18, 0x18, 0x18, 0xFF, 0x18),  // C5 ┼
    Box(0x18, 0x1F, 0x18, 0x1F, 0x18),  // C6 ╞
    Box(0x36, 0x36, 0x36, 0x37, 0x36),  // C7 ╟
    Box(0x36, 0x37, 0x30, 0x3F, 0x00),  // C8 ╚
    Box(0x00, 0x3F, 0x30, 0x37, 0x36),  // C9 ╔
    Box(0x36, 0xF7, 0x00, 0xFF, 0x00),  // CA ╩
    Box(0x00, 0xFF, 0x00, 0xF7, 0x36),  // CB ╦
    Box(0x36, 0x37, 0x30, 0x37, 0x36),  // CC ╠
    Box(0x00, 0xFF, 0x00, 0xFF, 0x00),  // CD ═
    Box(0x36, 0xF7, 0x00, 0xF7, 0x36),  // CE ╬
    Box(0x18, 0xFF, 0x00, 0xFF, 0x00),  // CF ╧
    Box(0x36, 0x36, 0x36, 0xFF, 0x00),  // D0 ╨
    Box(0x00, 0xFF, 0x00, 0xFF, 0x18),  // D1 ╤
    Box(0x00, 0x00, 0x00, 0xFF, 0x36),  // D2 ╥
    Box(0x36, 0x36, 0x36, 0x3F, 0x00),  // D3 ╙
    Box(0x18, 0x1F, 0x18, 0x1F, 0x00),  // D4 ╘
    Box(0x00, 0x1F, 0x18, 0x1F, 0x18),  // D5 ╒
    Box(0x00, 0x00, 0x00, 0x3F, 0x36),  // D6 ╓
    Box(0x36, 0x36, 0x36, 0xFF, 0x36),  // D7 ╫
    Box(0x18, 0xFF, 0x18, 0xFF, 0x18),  // D8 ╪
    Box(0x18, 0x18, 0x18, 0xF8, 0x00),  // D9 ┘
    Box(0x00, 0x00, 0x00, 0x1F, 0x18),  // DA ┌
};

// The shades 0xB0-0xB2 repeat every two rows and are drawn as patterns.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 3> kShades = {{{0x11, 0x44}, {0x55, 0xAA}, {0xDD, 0x77}}};

// The other glyphs drawn from their bitmaps: blocks, the scroll bar's arrows and
// mark, the close box.
std::optional<Bitmap> OtherBitmap(std::uint8_t byte) {
  switch (byte) {
    case 0x08:
      return Bitmap{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE7, 0xC3, 0xC3, 0xE7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    case 0x18: return Bitmap{0, 0, 0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0, 0, 0, 0};
    case 0x19: return Bitmap{0, 0, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0, 0, 0, 0};
    case 0x1A: return Bitmap{0, 0, 0, 0, 0, 0x18, 0x0C, 0xFE, 0x0C, 0x18, 0, 0, 0, 0, 0, 0};
    case 0x1B: return Bitmap{0, 0, 0, 0, 0, 0x30, 0x60, 0xFE, 0x60, 0x30, 0, 0, 0, 0, 0, 0};
    case 0xDB: return Repeated(0xFF, 0xFF);
    case 0xDC: return Bitmap{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    case 0xDD: return Repeated(0xF0, 0xF0);
    case 0xDE: return Repeated(0x0F, 0x0F);
    case 0xDF: return Bitmap{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    case 0xFE: return Bitmap{0, 0, 0, 0, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0, 0, 0, 0, 0};
    default: break;
  }
  if (byte >= 0xB3 && byte <= 0xDA) return kBoxGlyphs[byte - 0xB3];
  return std::nullopt;
}

// The VGA repeats a glyph's eighth column in the ninth for 0xC0-0xDF, so that
// horizontal lines and blocks join; the others have a blank ninth column.
bool NinthColumnRepeats(std::uint8_t byte) { return byte >= 0xC0 && byte <= 0xDF; }

// The pixels of one glyph row, as runs (first column, width) of the 9 columns.
std::vector<std::pair<int, int>> PixelRuns(std::uint8_t bits, bool ninth) {
  std::vector<std::pair<int, int>> runs;
  for (int col = 0; col < kCellWidth;) {
    auto lit = [&](int c) { return c < 8 ? ((bits >> (7 - c)) & 1) != 0 : ninth && (bits & 1) != 0; };
    if (!lit(col)) {
      ++col;
      continue;
    }
    int start = col;
    while (col < kCellWidth && lit(col)) ++col;
    runs.emplace_back(start, col - start);
  }
  return runs;
}

// One rectangle as path data.
std::string RectPath(int x, int y, int width, int height) {
  return "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(width) + "v" +
         std::to_string(height) + "h-" + std::to_string(width) + "z";
}

// Path data of a glyph bitmap with its top-left corner at (x, y); rows of equal
// pixels one under the other make one rectangle.
std::string BitmapPath(const Bitmap& rows, bool ninth, int x, int y) {
  std::string path;
  for (std::size_t row = 0; row < rows.size();) {
    std::size_t end = row + 1;
    while (end < rows.size() && rows[end] == rows[row]) ++end;
    for (auto [col, width] : PixelRuns(rows[row], ninth))
      path += RectPath(x + col, y + static_cast<int>(row), width, static_cast<int>(end - row));
    row = end;
  }
  return path;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// A cell as drawn: its code-page-437 byte (or nothing for a character outside the
// code page, drawn as text) and its DOS colours.
struct Drawn {
  std::optional<std::uint8_t> byte;
  int fg = 7;
  int bg = 0;
};

// DOS colour of an ANSI colour 0-15, -1 when out of range.
int DosColour(int ansi_colour) {
  for (int dos = 0; dos < 16; ++dos)
    if (ui::terminal::DosToAnsi(dos) == ansi_colour) return dos;
  return -1;
}

std::optional<Drawn> DrawnCell(const TmuxCell& cell, std::string& error) {
  Drawn drawn;
  drawn.fg = cell.fg < 0 ? 7 : DosColour(cell.fg);
  drawn.bg = cell.bg < 0 ? 0 : DosColour(cell.bg);
  if (drawn.fg < 0 || drawn.bg < 0) {
    error = "colour " + std::to_string(drawn.fg < 0 ? cell.fg : cell.bg) + " is not one of the 16 colours";
    return std::nullopt;
  }
  if (cell.bold && drawn.fg < 8) drawn.fg += 8;
  if (cell.reverse) std::swap(drawn.fg, drawn.bg);
  talvo::Utf8Sequence code = talvo::DecodeUtf8(cell.text);
  if (code.form == talvo::Utf8Form::Character && code.length == cell.text.size())
    drawn.byte = ui::UnicodeToCp437(code.value);
  return drawn;
}

bool IsShade(const Drawn& cell) { return cell.byte && *cell.byte >= 0xB0 && *cell.byte <= 0xB2; }

bool IsBlank(const Drawn& cell) { return cell.byte && (*cell.byte == 0 || *cell.byte == ' ' || *cell.byte == 0xFF); }

std::string PatternId(std::uint8_t shade, int fg, int bg) {
  return "s" + std::to_string(shade) + "-" + std::to_string(fg) + "-" + std::to_string(bg);
}

std::string PatternDef(std::uint8_t shade, int fg, int bg) {
  auto [even, odd] = kShades[static_cast<std::size_t>(shade - 0xB0)];
  std::string pixels;
  for (int row = 0; row < 2; ++row)
    for (auto [col, width] : PixelRuns(row == 0 ? even : odd, false)) pixels += RectPath(col, row, width, 1);
  return "<pattern id=\"" + PatternId(shade, fg, bg) + "\" width=\"" + std::to_string(kCellWidth) +
         "\" height=\"2\" patternUnits=\"userSpaceOnUse\"><rect width=\"" + std::to_string(kCellWidth) +
         "\" height=\"2\" fill=\"" + kDosPalette[static_cast<std::size_t>(bg)] + "\"/><path fill=\"" +
         kDosPalette[static_cast<std::size_t>(fg)] + "\" d=\"" + pixels + "\"/></pattern>\n";
}

std::string RectElement(int x, int y, int width, const std::string& fill) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(kCellHeight) + "\" fill=\"" + fill + "\"/>\n";
}

}  // namespace

std::string PaletteColour(int ansi_colour) {
  int dos = DosColour(ansi_colour);
  return dos < 0 ? std::string() : kDosPalette[static_cast<std::size_t>(dos)];
}

std::string ScreenSvg(const std::vector<TmuxRow>& rows, const std::string& title, std::string& error) {
  std::vector<std::vector<Drawn>> cells;
  for (const TmuxRow& row : rows) {
    cells.emplace_back();
    for (const TmuxCell& cell : row) {
      std::optional<Drawn> drawn = DrawnCell(cell, error);
      if (!drawn) return {};
      cells.back().push_back(*drawn);
    }
  }
  std::size_t width = cells.empty() ? 0 : cells.front().size();
  int pixels_wide = static_cast<int>(width) * kCellWidth;
  int pixels_high = static_cast<int>(cells.size()) * kCellHeight;

  // Backgrounds as runs of one colour, shades as runs of one pattern, the drawn
  // glyphs as one path per colour, the rest as words of text.
  std::string backgrounds, text;
  std::set<std::tuple<std::uint8_t, int, int>> patterns;
  std::map<int, std::string> glyph_paths;
  for (std::size_t r = 0; r < cells.size(); ++r) {
    int y = static_cast<int>(r) * kCellHeight;
    const std::vector<Drawn>& row = cells[r];
    for (std::size_t c = 0; c < row.size();) {
      std::size_t end = c + 1;
      auto same_fill = [&](const Drawn& a, const Drawn& b) {
        if (IsShade(a) || IsShade(b))
          return IsShade(a) && IsShade(b) && a.byte == b.byte && a.fg == b.fg && a.bg == b.bg;
        return a.bg == b.bg;
      };
      while (end < row.size() && same_fill(row[end], row[c])) ++end;
      int x = static_cast<int>(c) * kCellWidth;
      int run_width = static_cast<int>(end - c) * kCellWidth;
      if (IsShade(row[c])) {
        patterns.insert({*row[c].byte, row[c].fg, row[c].bg});
        backgrounds += RectElement(x, y, run_width, "url(#" + PatternId(*row[c].byte, row[c].fg, row[c].bg) + ")");
      } else {
        backgrounds += RectElement(x, y, run_width, kDosPalette[static_cast<std::size_t>(row[c].bg)]);
      }
      c = end;
    }
    for (std::size_t c = 0; c < row.size();) {
      const Drawn& cell = row[c];
      int x = static_cast<int>(c) * kCellWidth;
      std::optional<Bitmap> bitmap = cell.byte ? OtherBitmap(*cell.byte) : std::nullopt;
      if (IsShade(cell) || IsBlank(cell)) {
        ++c;
      } else if (bitmap) {
        glyph_paths[cell.fg] += BitmapPath(*bitmap, NinthColumnRepeats(*cell.byte), x, y);
        ++c;
      } else {
        // A word: the following cells of the same colour that are drawn as text.
        std::size_t end = c;
        std::string word;
        while (end < row.size() && row[end].fg == cell.fg && !IsShade(row[end]) && !IsBlank(row[end]) &&
               !(row[end].byte && OtherBitmap(*row[end].byte))) {
          word += rows[r][end].text;
          ++end;
        }
        text += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + kBaseline) + "\" fill=\"" +
                kDosPalette[static_cast<std::size_t>(cell.fg)] + "\" textLength=\"" +
                std::to_string(static_cast<int>(end - c) * kCellWidth) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
                Escaped(word) + "</text>\n";
        c = end;
      }
    }
  }

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(pixels_wide) + "\" height=\"" +
         std::to_string(pixels_high) + "\" viewBox=\"0 0 " + std::to_string(pixels_wide) + " " +
         std::to_string(pixels_high) + "\" shape-rendering=\"crispEdges\">\n";
  svg += "<title>" + Escaped(title) + "</title>\n<defs>\n";
  for (const auto& [shade, fg, bg] : patterns) svg += PatternDef(shade, fg, bg);
  svg += "</defs>\n" + backgrounds;
  for (const auto& [fg, path] : glyph_paths)
    svg += "<path fill=\"" + std::string(kDosPalette[static_cast<std::size_t>(fg)]) + "\" d=\"" + path + "\"/>\n";
  svg += "<g font-family=\"" + std::string(kFonts) + "\" font-size=\"" + std::to_string(kFontSize) + "\">\n" + text +
         "</g>\n</svg>\n";
  return svg;
}

}  // namespace screens
