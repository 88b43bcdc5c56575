#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "ui/terminal/terminal_caps.h"

namespace ui::terminal {

// The bytes of a character in some character set; empty where the set has no
// such character.
using Encoder = std::function<std::string(char32_t)>;

// UTF-8 is encoded where every other part of the program encodes it.
using talvo::EncodeUtf8;
std::string EncodeAscii(char32_t code_point);
// In the character set of the C library's current LC_CTYPE (wcrtomb): UTF-8, an
// 8-bit set such as ISO-8859-1 or KOI8-R, or ASCII in the C locale.
std::string EncodeInLocale(char32_t code_point);
// The encoder for the current LC_CTYPE: the C library names its character set
// (nl_langinfo); UTF-8 and ASCII are encoded here, any other set by wcrtomb.
Encoder LocaleEncoder();
// Whether the C library names the current LC_CTYPE's character set UTF-8.
bool LocaleIsUtf8();

// How a code-page-437 byte goes out, chosen in this order: its Unicode character in
// the locale's character set; else the terminal's line-drawing character (terminfo
// acsc), double and mixed lines as their single-line counterparts; else the ASCII
// stand-in.
struct Glyph {
  std::string text;
  bool line_drawing = false;  // text is sent inside smacs ... rmacs
  bool blank = false;         // shows as an empty cell
};

class GlyphTable {
 public:
  GlyphTable(const Encoder& encode, const TerminalCaps& caps);
  const Glyph& operator[](std::uint8_t byte) const { return glyphs_[byte]; }
  bool uses_line_drawing() const { return uses_line_drawing_; }

 private:
  std::array<Glyph, 256> glyphs_;
  bool uses_line_drawing_ = false;
};

}  // namespace ui::terminal
