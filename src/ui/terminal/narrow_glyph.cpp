#include "ui/terminal/narrow_glyph.h"

#include <string_view>

namespace ui::terminal {
namespace {

constexpr std::string_view kAsciiLow = " ooV****Oo#mfdd*><|!PS-|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"  // 0x80
    "EaAooouuyOUcLYPf"  // 0x90
    "aiounNao?--?"
    "?!<>"               // 0xA0
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++-++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFOOd8oen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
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

static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128 && kAcs.size() == 256);

char AsciiFor(std::uint8_t byte) {
  if (byte < 0x20) return kAsciiLow[byte];
  if (byte == 0x7F) return '^';
  if (byte < 0x80) return static_cast<char>(byte);
  return kAsciiHigh[byte - 0x80];
}

}  // namespace

NarrowGlyph NarrowGlyphFor(std::uint8_t byte) {
  char acs = kAcs[byte] == ' ' ? '\0' : kAcs[byte];
  return {acs, AsciiFor(byte)};
}

}  // namespace ui::terminal
