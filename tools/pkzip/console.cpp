#include "console.h"

namespace pkzip {
namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// U+0080 to U+009F in UTF-8: C2 80 to C2 9F.
bool IsUtf8C1(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xc2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsUtf8C1(text, i)) {
      shown.push_back('?');
      ++i;
    } else {
      shown.push_back(IsControl(static_cast<unsigned char>(text[i])) ? '?' : text[i]);
    }
  }
  return shown;
}

void PrintLine(std::FILE* stream, std::string_view text) {
  std::string line = Printable(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stream);
}

}  // namespace pkzip
