#include "ui/terminal/glyph_choice.h"

#include <langinfo.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "ui/cp437.h"
#include "ui/terminal/narrow_glyph.h"

namespace ui::terminal {

std::string EncodeAscii(char32_t cp) { return cp < 0x80 ? std::string(1, static_cast<char>(cp)) : std::string(); }

std::string EncodeInLocale(char32_t cp) {
  // glibc's wchar_t holds ISO 10646 code points in every locale.
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(cp), &state);
  if (n == static_cast<std::size_t>(-1) || n == 0) return {};
  return std::string(buffer, n);
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

Encoder LocaleEncoder() {
  if (LocaleIsUtf8()) return EncodeUtf8;
  const char* codeset = nl_langinfo(CODESET);
  if (codeset && std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return EncodeAscii;
  return EncodeInLocale;
}

GlyphTable::GlyphTable(const Encoder& encode, const TerminalCaps& caps) {
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<std::uint8_t>(byte);
    char32_t cp = Cp437ToUnicode(b);
    Glyph& glyph = glyphs_[b];
    glyph.blank = cp == U' ' || cp == U'\u00A0';
    std::string encoded = encode(cp);
    // A character set that would put a control byte on the line does not have it.
    bool printable = !encoded.empty();
    for (char c : encoded)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) printable = false;
    if (printable) {
      glyph.text = encoded;
      continue;
    }
    NarrowGlyph narrow = NarrowGlyphFor(b);
    char line_drawing = narrow.acs ? caps.LineDrawing(narrow.acs) : '\0';
    if (line_drawing) {
      glyph.text = std::string(1, line_drawing);
      glyph.line_drawing = true;
      uses_line_drawing_ = true;
    } else {
      glyph.text = std::string(1, narrow.ascii);
    }
  }
}

}  // namespace ui::terminal
