#pragma once

#include <cstdint>
#include <optional>

// Code page 437, the IBM PC character set, and Unicode.
namespace ui {

// The glyph a code-page-437 byte shows as. 1-31 and 127 are the PC's picture
// glyphs (smiley, card suits, arrows, house); 0 and 255 are blanks.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code-page-437 byte of a Unicode character, or nothing when the code page has
// no such character. Accepts the picture glyphs and the usual look-alikes (Greek
// small beta for 0xE1, Greek mu for 0xE6, element-of for 0xEE, ...). U+0000 gives 0.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

}  // namespace ui
