#pragma once

#include <cstdint>

namespace ui::terminal {

// How a code-page-437 byte is shown where the locale is not UTF-8: a letter of the
// VT100 line-drawing set (ACS: 'q' horizontal line, 'l' upper-left corner, 'a'
// checker board, ...) where that set has the glyph, or a plain ASCII stand-in.
// Double lines share the single-line glyphs; the ASCII stand-in is also the
// fallback when the terminal has no line-drawing set.
struct NarrowGlyph {
  char acs;    // 0 when the line-drawing set has no such glyph
  char ascii;  // always a printable ASCII character
};
NarrowGlyph NarrowGlyphFor(std::uint8_t byte);

}  // namespace ui::terminal
