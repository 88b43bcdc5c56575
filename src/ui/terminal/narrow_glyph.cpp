#include "ui/terminal/narrow_glyph.h"

#include <string_view>

#include "ui/cp437.h"

namespace ui::terminal {
namespace {

// VT100 line-drawing letters (ACS), space where the set has no such glyph.
constexpr std::string_view kAcs =
    "    `                   -.+,    "   // 0x00
    "                                "   // 0x20
    "                                "   // 0x40
    "                                "   // 0x60
    "                            }   "   // 0x80
    "                haaxuuukkuxkjjjk"   // 0xA0
    "mvwtqnttmlvwtqnvvwwmmllnnjl00000"   // 0xC0
    "   {             gzy    f~~   0 ";  // 0xE0

static_assert(kAcs.size() == 256);

}  // namespace

NarrowGlyph NarrowGlyphFor(std::uint8_t byte) {
  char acs = kAcs[byte] == ' ' ? '\0' : kAcs[byte];
  return {acs, Cp437AsciiStandIn(byte)};
}

}  // namespace ui::terminal
