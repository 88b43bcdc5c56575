#pragma once

#include <langinfo.h>
#include <locale.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace talvo {

// How a console reads the bytes from 0x80 up: as UTF-8, or each as one character of
// an 8-bit set (ISO 8859-1, KOI8-R, the C locale's ASCII), where 0x80 to 0x9F are
// the C1 controls (0x9B is CSI).
enum class ConsoleCode { Utf8, EightBit };

// Whether a tab stays a tab (the lines of the run-time error report) or is shown as "?".
enum class ConsoleTabs { Shown, Kept };

// The console code of the locale the environment names (LC_ALL, LC_CTYPE, LANG),
// whatever locale the program has set itself: UTF-8 where that locale's character
// set is UTF-8, 8-bit otherwise (also where the locale is not installed).
inline ConsoleCode EnvironmentConsoleCode() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return ConsoleCode::EightBit;
  const char* codeset = nl_langinfo_l(CODESET, locale);
  bool utf8 = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(locale);
  return utf8 ? ConsoleCode::Utf8 : ConsoleCode::EightBit;
}

// `text` as it may go to a console: every control character shown as "?". Those
// are C0 (a tab too, unless kept) and DEL, C1 written in UTF-8, and the bytes 0x80
// to 0x9F that are no part of a UTF-8 character; on an 8-bit console every byte from
// 0x80 to 0x9F. Other bytes, printable UTF-8 and the other malformed bytes included,
// stay as they are.
inline std::string PrintableOnConsole(std::string_view text, ConsoleCode code, ConsoleTabs tabs = ConsoleTabs::Shown) {
  std::string shown;
  shown.reserve(text.size());
  auto c1 = [](unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; };
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80 && code == ConsoleCode::Utf8) {
      Utf8Sequence next = DecodeUtf8(text.substr(i, 4));
      if (next.form == Utf8Form::Character) {
        if (next.value <= 0x9F) shown.push_back('?');
        else shown.append(text.substr(i, next.length));
        i += next.length;
        continue;
      }
    }
    bool kept_tab = byte == '\t' && tabs == ConsoleTabs::Kept;
    bool control = (byte < 0x20 && !kept_tab) || byte == 0x7F || c1(byte);
    shown.push_back(control ? '?' : text[i]);
    ++i;
  }
  return shown;
}

// By the console code of the environment's locale.
inline std::string PrintableOnConsole(std::string_view text, ConsoleTabs tabs = ConsoleTabs::Shown) {
  static const ConsoleCode code = EnvironmentConsoleCode();
  return PrintableOnConsole(text, code, tabs);
}

}  // namespace talvo
