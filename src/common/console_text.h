#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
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

// Reads one environment variable: its value, or nullptr when it is not set.
using EnvironmentLookup = const char* (*)(const char* name);

// The console code of the locale the environment names (the first of LC_ALL,
// LC_CTYPE and LANG that is set, each read through `lookup`), whatever locale the
// program has set itself: UTF-8 where the name's character set is UTF-8 ("C.UTF-8",
// "en_US.utf8"), 8-bit otherwise. The name alone decides; no locale is loaded for it.
inline ConsoleCode EnvironmentConsoleCode(EnvironmentLookup lookup) {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = lookup(variable);
    if (name != nullptr && *name != '\0') break;
  }
  std::string_view locale = name != nullptr ? name : "";
  std::size_t dot = locale.find('.');
  std::string_view codeset = dot == std::string_view::npos ? std::string_view() : locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string folded;
  for (char c : codeset)
    if (c != '-' && c != '_') folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return folded == "utf8" ? ConsoleCode::Utf8 : ConsoleCode::EightBit;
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

// Writes `line` by the console rule, then a line end, to `stream` (unflushed). A
// line end inside `line` is shown as "?" like every other control character.
inline void WriteConsoleLine(std::FILE* stream, std::string_view line, ConsoleCode code,
                             ConsoleTabs tabs = ConsoleTabs::Shown) {
  std::string shown = PrintableOnConsole(line, code, tabs);
  shown.push_back('\n');
  std::fwrite(shown.data(), 1, shown.size(), stream);
}

// Calls `each` with every line of `text`, without its line end: a line ends at LF,
// and a last line without one counts too (an empty text has no line).
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    each(text.substr(start, end - start));
    start = end + 1;
  }
}

// Writes each line of `text` (ForEachLine; each gets a line end) by WriteConsoleLine:
// for texts of several lines, such as a program's help.
inline void WriteConsoleLines(std::FILE* stream, std::string_view text, ConsoleCode code) {
  ForEachLine(text, [&](std::string_view line) { WriteConsoleLine(stream, line, code); });
}

}  // namespace talvo
