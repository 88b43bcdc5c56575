#pragma once

// Long pastes full of what would be keys if typed, as a terminal's bracketed paste
// sends them. Plain text only, for tests of the decoder and of the real program alike.

#include <cstddef>
#include <string>
#include <string_view>

namespace testing_support {

// Pasted text of `size` bytes: lines full of what would be keys if typed (F10, P,
// E, Esc, arrows, a stray start marker, a character outside code page 437), ending
// in F10, "P" and "e". Its lines end in CR, as a terminal sends line ends.
inline std::string KeyLikeText(std::size_t size) {
  const std::string line = "F10 \x1b[21~ then P, e and E, Esc \x1b, Up \x1b[A, again \x1b[200~ \xE2\x82\xAC\r";
  const std::string tail = "\x1b[21~Pe";
  std::string text;
  text.reserve(size);
  while (text.size() + line.size() + tail.size() <= size) text += line;
  text.append(size - text.size() - tail.size(), 'x');
  return text + tail;
}

// `text` as a terminal's bracketed paste sends it.
inline std::string Bracketed(std::string_view text) { return "\x1b[200~" + std::string(text) + "\x1b[201~"; }

}  // namespace testing_support
