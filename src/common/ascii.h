#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// ASCII letters in either case, as DOS names and BBS programs compare them: the
// other bytes (UTF-8 and code page 437 among them) stay as they are, whatever the
// locale.
namespace talvo {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

// Whether `a` and `b` are the same but for the case of ASCII letters.
constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace talvo
