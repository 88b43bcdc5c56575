#include "ui/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/utf8.h"

namespace ui {
namespace {

// The ASCII stand-ins of the bytes 0x00-0x1F and 0x80-0xFF.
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
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 128);

// 0x00-0x1F and 0x7F: the picture glyphs of the PC's character generator.
constexpr std::array<char32_t, 32> kLow = {U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660',
                                           U'\u2022', U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A',
                                           U'\u266B', U'\u263C', U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6',
                                           U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192', U'\u2190',
                                           U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

constexpr char32_t kHouse = U'\u2302';

// 0x80-0xFF.
constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7', U'\u00EA', U'\u00EB',
    U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5', U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4',
    U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9', U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5',
    U'\u20A7', U'\u0192', U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB', U'\u2591', U'\u2592',
    U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556', U'\u2555', U'\u2563', U'\u2551', U'\u2557',
    U'\u255D', U'\u255C', U'\u255B', U'\u2510', U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C',
    U'\u255E', U'\u255F', U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B', U'\u256A', U'\u2518',
    U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580', U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0',
    U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4', U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6',
    U'\u03B5', U'\u2229', U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// Characters that other tables use for the same glyphs.
constexpr std::pair<char32_t, std::uint8_t> kAliases[] = {
    {U'\u03B2', 0xE1},  // Greek small beta for sharp s
    {U'\u03BC', 0xE6},  // Greek small mu for the micro sign
    {U'\u2208', 0xEE},  // element of for Greek small epsilon
    {U'\u2126', 0xEA},  // ohm sign for Greek capital omega
    {U'\u2211', 0xE4},  // n-ary summation for Greek capital sigma
    {U'\u03D5', 0xED},  // phi symbol
    {U'\u2205', 0xED},  // empty set
    {U'\u2300', 0xED},  // diameter sign
    {U'\u00F8', 0xED},  // o with stroke
    {U'\u2713', 0xFB},  // check mark for square root
    {U'\u2015', 0xC4},  // horizontal bar for the box line
};

struct ReverseEntry {
  char32_t code_point;
  std::uint8_t byte;
};

std::array<ReverseEntry, 256> BuildReverse() {
  std::array<ReverseEntry, 256> entries{};
  for (std::size_t byte = 1; byte < 256; ++byte)
    entries[byte - 1] = {Cp437ToUnicode(static_cast<std::uint8_t>(byte)), static_cast<std::uint8_t>(byte)};
  // 0 shows as a blank but is not the code of a space.
  entries[255] = {U'\0', 0};
  std::sort(entries.begin(), entries.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.code_point < b.code_point; });
  return entries;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return kHouse;
  return kHigh[byte - 0x80];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  static const std::array<ReverseEntry, 256> reverse = BuildReverse();
  auto it = std::lower_bound(reverse.begin(), reverse.end(), code_point,
                             [](const ReverseEntry& e, char32_t cp) { return e.code_point < cp; });
  if (it != reverse.end() && it->code_point == code_point) return it->byte;
  for (const auto& [alias, byte] : kAliases)
    if (alias == code_point) return byte;
  return std::nullopt;
}

char Cp437AsciiStandIn(std::uint8_t byte) {
  if (byte < 0x20) return kAsciiLow[byte];
  if (byte == 0x7F) return '^';
  if (byte < 0x80) return static_cast<char>(byte);
  return kAsciiHigh[byte - 0x80];
}

std::string CharacterOnConsole(char32_t character, talvo::ConsoleCode code) {
  if (code == talvo::ConsoleCode::Utf8) return talvo::EncodeUtf8(character);
  if (character >= 0x20 && character < 0x7F) return std::string(1, static_cast<char>(character));
  const std::optional<std::uint8_t> byte = UnicodeToCp437(character);
  return std::string(1, byte && *byte != 0 ? Cp437AsciiStandIn(*byte) : '?');
}

std::string Cp437OnConsole(std::string_view cp437, talvo::ConsoleCode code) {
  std::string shown;
  for (const char c : cp437) {
    if (c == '\t' || c == '\n') shown.push_back(c);
    else shown += CharacterOnConsole(Cp437ToUnicode(static_cast<std::uint8_t>(c)), code);
  }
  return shown;
}

}  // namespace ui
