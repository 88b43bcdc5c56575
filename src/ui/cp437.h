#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/console_text.h"

// Code page 437, the IBM PC character set, and Unicode.
namespace ui {

// The glyph a code-page-437 byte shows as. 1-31 and 127 are the PC's picture
// glyphs (smiley, card suits, arrows, house); 0 and 255 are blanks.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code-page-437 byte of a Unicode character, or nothing when the code page has
// no such character. Accepts the picture glyphs and the usual look-alikes (Greek
// small beta for 0xE1, Greek mu for 0xE6, element-of for 0xEE, ...). U+0000 gives 0.
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

// A printable ASCII character that stands for a code-page-437 byte where its glyph
// cannot be shown: the letter without its accent, "+" for corners, "#" for blocks.
char Cp437AsciiStandIn(std::uint8_t byte);

// How text that is not console text of its own (a rescued description, a one-line
// summary, a BBS listing) goes to the console, one rendering wherever it is printed:
// a character in UTF-8 where the console reads UTF-8; elsewhere printable ASCII as
// it is, a character of code page 437 as its ASCII stand-in, anything else as "?".
// The caller keeps control characters out.
std::string CharacterOnConsole(char32_t character, talvo::ConsoleCode code);
// Code-page-437 bytes by CharacterOnConsole, each as its glyph (1-31 and 127 as the
// PC's pictures, so that none of them reaches the console as a control), tab and line
// end kept.
std::string Cp437OnConsole(std::string_view cp437, talvo::ConsoleCode code);

}  // namespace ui
