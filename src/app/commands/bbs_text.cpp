#include "app/commands/bbs_text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "common/utf8.h"
#include "ui/cp437.h"

namespace talvo {
namespace {

constexpr char kCtrlZ = '\x1A';
constexpr char kEsc = '\x1B';
constexpr char kDel = '\x7F';

bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// ---- Synchronet --------------------------------------------------------------------

// The number strtoul() reads at `i` (leading white space and a sign taken, as it
// takes them), `i` moved past it; nothing, and `i` kept, where no digit follows.
std::optional<unsigned long long> ParseUnsigned(std::string_view text, std::size_t& i) {
  std::size_t at = i;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  unsigned long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value > (ULLONG_MAX - 9) / 10 ? ULLONG_MAX : value * 10 + static_cast<unsigned>(text[at] - '0');
  i = at;
  return negative ? 0 - value : value;
}

// The Ctrl-A attribute letter convert_ansi() gives an SGR parameter; 0 for none (it
// still writes the Ctrl-A).
char SgrToCtrlA(unsigned long long code) {
  if (code == 0 || code == 2) return 'N';
  if (code == 1) return 'H';
  if (code >= 3 && code <= 7) return 'I';  // 'E' instead when a SAUCE record asks for iCE colours
  if (code >= 30 && code <= 37) return "KRGYBMCW"[code - 30];
  if (code >= 40 && code <= 47) return static_cast<char>('0' + (code - 40));
  return 0;
}

// One ESC[ sequence of convert_ansi(), from its first parameter byte at `i`: what
// it writes to `out`; where the text goes on after it.
std::size_t ConvertSequence(std::string_view text, std::size_t i, std::string& out) {
  auto room = [&out] { return out.size() < kSynchronetReadBytes; };
  std::vector<unsigned long long> parameters;
  while (parameters.size() < 10) {
    std::optional<unsigned long long> number = ParseUnsigned(text, i);
    if (!number) break;
    parameters.push_back(*number);
    if (i >= text.size() || text[i] != ';') break;
    ++i;
  }
  // Up to the final byte; what is no final byte (a C0 control, a byte over 0x7E)
  // is passed over with the parameters.
  while (i < text.size() && (text[i] < '@' || text[i] > '~')) ++i;
  if (i >= text.size()) return i;
  if (text[i] == 'C') {
    unsigned long long count = parameters.empty() ? 1 : std::max<unsigned long long>(parameters.front(), 1);
    for (; count > 0 && room(); --count) out.push_back(' ');
  } else if (text[i] == 'm') {
    for (unsigned long long code : parameters) {
      if (!room()) break;
      out.push_back(kSynchronetColourCode);
      if (char letter = SgrToCtrlA(code); letter != 0) out.push_back(letter);
    }
  }
  return i + 1;
}

bool IsSynchronetWhitespace(unsigned char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\v' || c == 0xFF;
}

// strip_ctrl() (str_util.c): a Ctrl-A code goes with the byte after it ("<" takes
// back the byte before, "Z" ends the text); other bytes below 0x20 and DEL go.
std::string SynchronetStripCtrl(std::string_view text) {
  std::string stripped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == kSynchronetColourCode) {
      ++i;
      if (i >= text.size() || text[i] == 'Z') break;
      if (text[i] == '<' && !stripped.empty()) stripped.pop_back();
    } else if (c >= ' ' && text[i] != kDel) {
      stripped.push_back(text[i]);
    }
  }
  return stripped;
}

// utf8_getc() (encode/utf8.c): the length of the sequence at `i` and its value;
// 0 for a malformed one. It takes F5-F7 leads and values above U+10FFFF, and
// refuses overlong forms and surrogates.
std::size_t SynchronetUtf8Length(std::string_view text, std::size_t i, char32_t& value) {
  auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead < 0x80) {
    value = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) length = 2;
  else if ((lead & 0xF0) == 0xE0) length = 3;
  else if ((lead & 0xF8) == 0xF0) length = 4;
  if (length == 0 || i + length > text.size()) return 0;
  value = lead & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length]) return 0;
  if (length == 3 && value >= 0xD800 && value <= 0xDFFF) return 0;
  return length;
}

// utf8_normalize_str(): the spaces, dashes, quotes and marks Synchronet spells in
// ASCII before it converts, the zero-width ones and the byte order mark left out.
struct Spelling {
  std::string_view utf8;
  std::string_view ascii;
};

constexpr Spelling kSpellings[] = {
    {"\xC2\xA0", " "},        {"\xE2\x80\x82", " "}, {"\xE2\x80\x83", " "},  {"\xE2\x80\x8B", ""},
    {"\xE2\x80\x8C", ""},     {"\xE2\x80\x8D", ""},  {"\xE2\x80\x90", "-"},  {"\xE2\x80\x91", "-"},
    {"\xE2\x80\x92", "-"},    {"\xE2\x80\x93", "-"}, {"\xE2\x80\x94", "--"}, {"\xE2\x80\x98", "`"},
    {"\xE2\x80\x99", "'"},    {"\xE2\x80\xB2", "'"}, {"\xE2\x80\x9C", "\""}, {"\xE2\x80\x9D", "\""},
    {"\xE2\x80\xA6", "..."},  {"\xE2\x81\x83", "-"}, {"\xE2\x81\x84", "/"},  {"\xE2\x88\x92", "-"},
    {kUtf8ByteOrderMark, ""},
};

std::string SynchronetNormalize(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::string_view rest = text.substr(i);
    auto spelt = std::find_if(std::begin(kSpellings), std::end(kSpellings),
                              [rest](const Spelling& s) { return rest.substr(0, s.utf8.size()) == s.utf8; });
    if (spelt != std::end(kSpellings)) {
      out += spelt->ascii;
      i += spelt->utf8.size();
      continue;
    }
    auto b = rest.size() >= 3 ? static_cast<unsigned char>(rest[1]) : 0u;
    auto c = rest.size() >= 3 ? static_cast<unsigned char>(rest[2]) : 0u;
    bool full_width = static_cast<unsigned char>(rest[0]) == 0xEF &&
                      ((b == 0xBC && c >= 0x81 && c <= 0xBF) || (b == 0xBD && c >= 0x80 && c <= 0x9E));
    if (full_width) {
      // The full-width forms of ASCII: the character and a space, for its second column.
      out.push_back(static_cast<char>(b == 0xBC ? '!' + (c - 0x81) : '`' + (c - 0x80)));
      out.push_back(' ');
      i += 3;
      continue;
    }
    out.push_back(rest[0]);
    ++i;
  }
  return out;
}

// Synchronet's stand-ins for characters code page 437 lacks, and the picks it makes
// where several would do (unicode_to_cp437()); looked at before the code page's own
// characters.
struct StandIn {
  char32_t first;
  char32_t last;
  unsigned char byte;
};

constexpr StandIn kStandIns[] = {
    {0x00A6, 0x00A6, '|'},  {0x00AF, 0x00AF, '~'},  {0x00B4, 0x00B4, '\''}, {0x00C0, 0x00C0, 0x85},
    {0x00C1, 0x00C1, 0xA0}, {0x00C2, 0x00C2, 0x83}, {0x00C8, 0x00C8, 0x8A}, {0x00CA, 0x00CA, 0x88},
    {0x00CB, 0x00CB, 0x89}, {0x00CC, 0x00CC, 0x8D}, {0x00CD, 0x00CD, 0xA1}, {0x00CE, 0x00CE, 0x8C},
    {0x00CF, 0x00CF, 0x8B}, {0x00D2, 0x00D2, 0x95}, {0x00D3, 0x00D3, 0xA2}, {0x00D4, 0x00D4, 0x93},
    {0x00D9, 0x00D9, 0x97}, {0x00DA, 0x00DA, 0xA3}, {0x00DB, 0x00DB, 0x96}, {0x0178, 0x0178, 0x98},
    {0x0386, 0x0386, 'A'},  {0x0388, 0x0388, 0xEE}, {0x038F, 0x038F, 0xEA}, {0x0391, 0x0391, 'A'},
    {0x0392, 0x0392, 'B'},  {0x0393, 0x0393, 0xE2}, {0x0394, 0x0394, 0xEB}, {0x0395, 0x0395, 0xEE},
    {0x0396, 0x0396, 'Z'},  {0x0397, 0x0397, 'H'},  {0x0398, 0x0398, 0xE9}, {0x0399, 0x0399, 'I'},
    {0x039A, 0x039A, 'K'},  {0x039C, 0x039C, 'M'},  {0x039D, 0x039D, 'N'},  {0x039F, 0x039F, 'O'},
    {0x03A0, 0x03A0, 0xE3}, {0x03A1, 0x03A1, 'P'},  {0x03A3, 0x03A3, 0xE4}, {0x03A4, 0x03A4, 'T'},
    {0x03A5, 0x03A5, 'Y'},  {0x03A6, 0x03A6, 0xE8}, {0x03A7, 0x03A7, 'X'},  {0x03A9, 0x03A9, 0xEA},
    {0x03AA, 0x03AA, 'I'},  {0x03AB, 0x03AB, 0x98}, {0x03AC, 0x03AC, 0xE0}, {0x03AD, 0x03AD, 0xEE},
    {0x03AF, 0x03AF, 'i'},  {0x03B0, 0x03B0, 0x81}, {0x03B1, 0x03B1, 0xE0}, {0x03B2, 0x03B2, 0xE1},
    {0x03B3, 0x03B3, 0xE2}, {0x03B4, 0x03B4, 0xEB}, {0x03B5, 0x03B5, 0xEE}, {0x03B6, 0x03B6, 'z'},
    {0x03B7, 0x03B7, 'n'},  {0x03B8, 0x03B8, 0xE9}, {0x03B9, 0x03B9, 'i'},  {0x03BA, 0x03BA, 'k'},
    {0x03BC, 0x03BC, 0xE6}, {0x03BD, 0x03BD, 'v'},  {0x03BF, 0x03BF, 'o'},  {0x03C0, 0x03C0, 0xE3},
    {0x03C1, 0x03C1, 'p'},  {0x03C2, 0x03C3, 0xE5}, {0x03C4, 0x03C4, 'T'},  {0x03C5, 0x03C5, 'u'},
    {0x03C7, 0x03C7, 'x'},  {0x03C9, 0x03C9, 0xEA}, {0x03CB, 0x03CB, 0x81}, {0x03CC, 0x03CC, 0xA2},
    {0x03CD, 0x03CD, 0xA3}, {0x03CE, 0x03CE, 0xEA}, {0x03D1, 0x03D1, 0xE9}, {0x03D6, 0x03D6, 0xE3},
    {0x2000, 0x2003, ' '},  {0x2010, 0x2013, '-'},  {0x2014, 0x2015, 0xC4}, {0x2016, 0x2016, 0xBA},
    {0x2017, 0x2017, '='},  {0x2018, 0x2019, '\''}, {0x201A, 0x201A, ','},  {0x201B, 0x201B, '\''},
    {0x201C, 0x201F, '"'},  {0x2020, 0x2020, 0xC5}, {0x2022, 0x2022, 0xF9}, {0x203E, 0x203E, 0xC4},
    {0x2103, 0x2103, 0xF8}, {0x2109, 0x2109, 0xF8}, {0x2215, 0x2215, '/'},  {0x2216, 0x2216, '\\'},
    {0x2217, 0x2217, '*'},  {0x2219, 0x2219, 0xF9}, {0x2329, 0x2329, '<'},  {0x232A, 0x232A, '>'},
    {0x2335, 0x2335, 'v'},  {0x2336, 0x2336, 'I'},  {0x2500, 0x2501, 0xC4}, {0x2502, 0x2503, 0xB3},
    {0x2504, 0x2505, 0xC4}, {0x2506, 0x2507, 0xB3}, {0x2508, 0x2509, 0xC4}, {0x250A, 0x250B, 0xB3},
    {0x250C, 0x250F, 0xDA}, {0x2510, 0x2513, 0xBF}, {0x2514, 0x2517, 0xC0}, {0x2518, 0x251B, 0xD9},
    {0x251C, 0x2523, 0xC3}, {0x2524, 0x252B, 0xB4}, {0x252C, 0x2533, 0xC2}, {0x2534, 0x253B, 0xC1},
    {0x253C, 0x254B, 0xC5}, {0x254C, 0x254D, 0xC4}, {0x254E, 0x254F, '|'},  {0x256D, 0x256D, 0xDA},
    {0x256E, 0x256E, 0xBF}, {0x256F, 0x256F, 0xD9}, {0x2570, 0x2570, 0xC0}, {0x2571, 0x2571, '/'},
    {0x2572, 0x2572, '\\'}, {0x2573, 0x2573, 'X'},  {0x2574, 0x2574, 0xC4}, {0x2575, 0x2575, 0xB3},
    {0x2576, 0x2576, 0xC4}, {0x2577, 0x2577, 0xB3}, {0x2578, 0x2578, 0xC4}, {0x2579, 0x2579, 0xB3},
    {0x257A, 0x257A, 0xC4}, {0x257B, 0x257B, 0xB3}, {0x257C, 0x257C, 0xC4}, {0x257D, 0x257D, 0xB3},
    {0x257E, 0x257E, 0xC4}, {0x257F, 0x257F, 0xB3}, {0x2580, 0x2580, 0xDF}, {0x2581, 0x2581, '_'},
    {0x2582, 0x2583, 0x16}, {0x2584, 0x2587, 0xDC}, {0x2588, 0x2589, 0xDB}, {0x258A, 0x258F, 0xDD},
    {0x2590, 0x2590, 0xDE}, {0x2594, 0x2594, 0xDF}, {0x2595, 0x2595, 0xDE}, {0x25A0, 0x25A0, 0xFE},
    {0x25AA, 0x25AA, 0xFE}, {0x25FC, 0x25FC, 0xFE}, {0x25FE, 0x25FE, 0xFE}, {0x2713, 0x2714, 0xFB},
    {0x2715, 0x2718, 'x'},  {0x2B1B, 0x2B1B, 0xFE}, {0x2B1D, 0x2B1D, 0xFE}, {0x30C4, 0x30C4, 0x02},
    {0xFE50, 0xFE51, ','},  {0xFE52, 0xFE52, '.'},  {0xFE54, 0xFE54, ';'},  {0xFE55, 0xFE55, ':'},
    {0xFE56, 0xFE56, '?'},  {0xFE57, 0xFE57, '!'},  {0xFE58, 0xFE58, '-'},  {0xFE59, 0xFE59, '('},
    {0xFE5A, 0xFE5A, ')'},  {0xFE5B, 0xFE5B, '{'},  {0xFE5C, 0xFE5C, '}'},  {0xFE5D, 0xFE5D, '['},
    {0xFE5E, 0xFE5E, ']'},  {0xFE5F, 0xFE5F, '#'},  {0xFE60, 0xFE60, '&'},  {0xFE61, 0xFE61, '*'},
    {0xFE62, 0xFE62, '+'},  {0xFE63, 0xFE63, '-'},  {0xFE64, 0xFE64, '<'},  {0xFE65, 0xFE65, '>'},
    {0xFE66, 0xFE66, '='},  {0xFE68, 0xFE68, '\\'}, {0xFE69, 0xFE69, '$'},  {0xFE6A, 0xFE6A, '%'},
    {0xFE6B, 0xFE6B, '@'},  {0xFF01, 0xFF5E, 0},    {0xFFED, 0xFFED, 0xFE},
};

bool IsZeroWidth(char32_t c) { return (c >= 0x200B && c <= 0x200D) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF; }

// The byte Synchronet gives a character beyond ASCII; 0 for none.
unsigned char SynchronetCp437Byte(char32_t c) {
  for (const StandIn& in : kStandIns) {
    if (c < in.first || c > in.last) continue;
    if (in.first == 0xFF01) return static_cast<unsigned char>('!' + (c - 0xFF01));
    return in.byte;
  }
  std::optional<std::uint8_t> byte = ui::UnicodeToCp437(c);
  // Its own table holds these bytes as terminal controls, not as their PC glyphs.
  constexpr std::uint8_t kControls[] = {0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1B};
  if (!byte || *byte == 0 || std::find(std::begin(kControls), std::end(kControls), *byte) != std::end(kControls))
    return 0;
  return *byte;
}

// ---- WWIV ----------------------------------------------------------------------------

// valid_desc(): a byte from 'A' to 'z' (0x41-0x7A, which takes in [ \ ] ^ _ and `).
bool WwivValidDesc(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return c > '@' && c < '{'; });
}

// StringTrim() and StringTrimEnd() (core/strings.cpp): " \t\r\n".
std::string_view WwivTrimEnd(std::string_view text) {
  std::size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}
std::string_view WwivTrim(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : WwivTrimEnd(text.substr(start));
}

// TextFile::ReadFileIntoVector() (core/textfile.cpp): fgets() into 4096 bytes, so a
// line ends at LF or after 4095 bytes; the C string ends at a NUL; StripLineEnd()
// takes the CRs and LFs off its end.
std::vector<std::string> WwivReadLines(std::string_view file) {
  constexpr std::size_t kBuffer = 4095;
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < file.size();) {
    std::size_t end = std::min({file.find('\n', start), file.size() - 1, start + kBuffer - 1}) + 1;
    std::string_view line = file.substr(start, end - start);
    line = line.substr(0, line.find('\0'));
    std::size_t kept = line.find_last_not_of("\r\n");
    lines.emplace_back(kept == std::string_view::npos ? std::string_view() : line.substr(0, kept + 1));
    start = end;
  }
  return lines;
}

}  // namespace

// ---- Synchronet ------------------------------------------------------------------------

std::string SynchronetReadDiz(std::string_view file) {
  std::string_view read = file.substr(0, kSynchronetReadBytes);
  return std::string(read.substr(0, std::min(read.find(kCtrlZ), read.find('\0'))));
}

std::string SynchronetConvertAnsi(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && out.size() < kSynchronetReadBytes;) {
    if (text[i] == kEsc && i + 1 < text.size() && text[i + 1] == '[') {
      i = ConvertSequence(text, i + 2, out);
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

std::string SynchronetExtendedDescription(std::string_view file) {
  return SynchronetConvertAnsi(SynchronetReadDiz(file));
}

bool SynchronetTakesAsUtf8(std::string_view text) {
  bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return false;
  char32_t value = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = SynchronetUtf8Length(text, i, value);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string SynchronetUtf8ToCp437(std::string_view text) {
  std::string normalized = SynchronetNormalize(text);
  std::string out;
  char32_t value = 0;
  for (std::size_t i = 0; i < normalized.size();) {
    std::size_t length = SynchronetUtf8Length(normalized, i, value);
    if (length == 0) {
      out.push_back('\xAD');  // a decoding error
      ++i;
      continue;
    }
    i += length;
    if (length == 1) {
      out.push_back(static_cast<char>(value));
    } else if (unsigned char byte = SynchronetCp437Byte(value); byte != 0) {
      out.push_back(static_cast<char>(byte));
    } else if (!IsZeroWidth(value)) {
      out.push_back('\xA8');  // the inverted question mark
    }
  }
  return out;
}

std::string SynchronetPrepFileDesc(std::string_view extended) {
  // Line ends to spaces (only LF: a CR goes with the other control bytes).
  std::string text(extended);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::string stripped = SynchronetStripCtrl(text);
  bool ascii =
      std::all_of(stripped.begin(), stripped.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    if (SynchronetTakesAsUtf8(stripped)) stripped = SynchronetUtf8ToCp437(stripped);
    // strip_cp437_graphics(): the line, block and shade characters.
    std::erase_if(stripped, [](char c) {
      return static_cast<unsigned char>(c) >= 0xAE && static_cast<unsigned char>(c) <= 0xDF;
    });
  }
  std::size_t start = 0;
  while (start < stripped.size() && !IsAsciiLetterOrDigit(static_cast<unsigned char>(stripped[start]))) ++start;
  std::string summary;
  for (std::size_t i = start; i < stripped.size() && summary.size() < kSynchronetSummaryWidth; ++i) {
    auto c = static_cast<unsigned char>(stripped[i]);
    unsigned char last = summary.empty() ? 0 : static_cast<unsigned char>(summary.back());
    bool repeats = !summary.empty() && ((IsSynchronetWhitespace(c) && IsSynchronetWhitespace(last)) ||
                                        (!IsAsciiLetterOrDigit(c) && c == last));
    if (!repeats && c >= 0x20 && c != 0x7F) summary.push_back(stripped[i]);
  }
  return summary;
}

std::string SynchronetSummary(std::string_view file) {
  std::string summary = SynchronetPrepFileDesc(SynchronetExtendedDescription(file));
  // prep_file_desc() keeps the space the last line end leaves; no listing shows it.
  while (!summary.empty() && IsSynchronetWhitespace(static_cast<unsigned char>(summary.back()))) summary.pop_back();
  return summary;
}

// ---- WWIV --------------------------------------------------------------------------------

bool WwivInvalidChar(unsigned char byte) {
  // invalid_chars holds every line, block and shade character of code page 437.
  return byte >= 0xB0 && byte <= 0xDF;
}

WwivDiz WwivParseDiz(std::string_view file) {
  WwivDiz diz;
  diz.lines = WwivReadLines(file);
  const std::vector<std::string>& lines = diz.lines;
  std::size_t at = 0;
  while (at < lines.size() && lines[at].empty()) ++at;
  if (at == lines.size()) {
    diz.past_end = !lines.empty();
    return diz;
  }
  std::string first = lines[at];
  for (char& c : first)
    if (WwivInvalidChar(static_cast<unsigned char>(c))) c = ' ';
  // The lines after the first are taken as they stand, box characters and all.
  while (!WwivValidDesc(first)) {
    if (++at == lines.size()) {
      diz.past_end = true;
      return diz;
    }
    first = lines[at];
  }
  std::string_view summary = WwivTrim(first);
  if (summary.empty()) return diz;
  diz.parsed = true;
  diz.summary = std::string(summary.substr(0, kWwivSummaryWidth));
  std::string extended;
  for (std::size_t i = at + 1; i < lines.size(); ++i) {
    std::string line = lines[i];
    std::replace(line.begin(), line.end(), '\x0C', ' ');
    std::replace(line.begin(), line.end(), kCtrlZ, ' ');
    extended += line + "\n";
  }
  diz.extended = std::string(WwivTrimEnd(extended));
  return diz;
}

// ---- icy_board --------------------------------------------------------------------------

std::string IcyBoardFileId(std::string_view file) {
  std::size_t end = file.size();
  while (end > 0 && std::string_view("\r\n \t\x1A").find(file[end - 1]) != std::string_view::npos) --end;
  std::string out;
  for (char c : file.substr(0, end)) {
    if (c == '\r') continue;
    if (c == kCtrlZ) break;
    out.push_back(c);
  }
  return out;
}

bool IcyBoardReadsUtf8(std::string_view file_id) { return file_id.starts_with(kUtf8ByteOrderMark) || IsUtf8(file_id); }

namespace {

// char::is_whitespace() of Rust: Unicode's White_Space.
bool IsRustWhitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsHexDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int HexValue(char32_t c) { return c <= '9' ? static_cast<int>(c - '0') : static_cast<int>((c | 0x20) - 'a' + 10); }

}  // namespace

namespace {

// write_raw()'s states: PcbState.
class IcyBoardWriter {
 public:
  void Take(char32_t c) {
    switch (state_) {
      case State::Default:
        if (c == '@') state_ = State::GotAt;
        else Print(c);
        break;
      case State::GotAt: TakeAfterAt(c); break;
      case State::ReadSequence: TakeInName(c); break;
      case State::ReadColour1:
        if (IsHexDigit(c)) {
          first_digit_ = c;
          state_ = State::ReadColour2;
        } else {
          Print(std::u32string{U'@', c});  // the X is lost
          state_ = State::Default;
        }
        break;
      case State::ReadColour2: TakeSecondDigit(c); break;
    }
  }

  // What a line's end leaves of an unfinished code; `last` is the line's last character.
  std::vector<IcyBoardPiece> Finish(char32_t last) {
    switch (state_) {
      case State::Default: break;
      case State::GotAt: Print(U"@"); break;
      case State::ReadColour1: Print(std::u32string{U'@', last}); break;
      case State::ReadColour2: Print(std::u32string{U'@', first_digit_, last}); break;
      case State::ReadSequence: Print(U"@" + sequence_); break;
    }
    return std::move(out_);
  }

 private:
  enum class State { Default, GotAt, ReadSequence, ReadColour1, ReadColour2 };

  void Print(char32_t c) { out_.push_back({c}); }
  void Print(std::u32string_view text) {
    for (char32_t c : text) Print(c);
  }

  void TakeAfterAt(char32_t c) {
    if (c == 'X' || c == 'x') {
      state_ = State::ReadColour1;
    } else if (c == '@') {
      Print(U'@');
    } else {
      sequence_.assign(1, c);
      state_ = State::ReadSequence;
    }
  }

  void TakeInName(char32_t c) {
    std::u32string prefix = sequence_.substr(0, 4);
    for (char32_t& p : prefix) p = p >= 'a' && p <= 'z' ? p - 'a' + 'A' : p;
    bool keeps_space = c == ' ' && prefix == U"URL:";
    if (IsRustWhitespace(c) && !keeps_space) {
      // The white space that ends a name which turned out to be none is lost.
      Print(U"@" + sequence_);
      state_ = State::Default;
    } else if (c == '@') {
      Print(U"@" + sequence_);
      state_ = State::GotAt;
    } else {
      sequence_.push_back(c);
    }
  }

  void TakeSecondDigit(char32_t c) {
    state_ = State::Default;
    if (!IsHexDigit(c)) {
      Print(std::u32string{U'@', first_digit_, c});
      return;
    }
    int colour = HexValue(first_digit_) * 16 + HexValue(c);
    // @X00 saves the colour and @XFF sets the current one again: no change either way.
    if (colour != 0 && colour != 0xFF) out_.push_back({0, colour});
  }

  State state_ = State::Default;
  std::u32string sequence_;
  char32_t first_digit_ = 0;
  std::vector<IcyBoardPiece> out_;
};

}  // namespace

std::vector<IcyBoardPiece> IcyBoardWriteRaw(std::u32string_view line) {
  IcyBoardWriter writer;
  for (char32_t c : line) {
    if (c == 0x1A) break;
    writer.Take(c);
  }
  return writer.Finish(line.empty() ? 0 : line.back());
}

}  // namespace talvo
