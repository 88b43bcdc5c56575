#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace talvo {

// `text` as it may go to a console: every control character (C0, DEL, and C1 written
// in UTF-8) shown as "?". Other bytes, printable UTF-8 and malformed bytes included,
// stay as they are.
inline std::string PrintableOnConsole(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    Utf8Sequence next = DecodeUtf8(text.substr(i, 4));
    if (next.form == Utf8Form::Character && next.value >= 0x80 && next.value <= 0x9F) {
      shown.push_back('?');
      i += next.length - 1;
    } else {
      shown.push_back(byte < 0x20 || byte == 0x7F ? '?' : text[i]);
    }
  }
  return shown;
}

}  // namespace talvo
