#include "ui/dir_list_text.h"

#include "ui/cp437.h"

namespace ui {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one multi-byte UTF-8 sequence at the start of text; 0 when it is not a
// valid (shortest-form, non-surrogate) one.
int DecodeSequence(std::string_view text, char32_t& code_point) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5 || length == 0 || static_cast<int>(text.size()) < length) return 0;
  char32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(next)) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  code_point = value;
  return length;
}

}  // namespace

ShownChar FirstShownChar(std::string_view bytes) {
  char32_t code_point = 0;
  int length = static_cast<unsigned char>(bytes[0]) < 0x80 ? 0 : DecodeSequence(bytes, code_point);
  if (length == 0) return {static_cast<std::uint8_t>(bytes[0]), 1};
  std::optional<std::uint8_t> glyph = UnicodeToCp437(code_point);
  return {glyph ? *glyph : kMissingGlyph, static_cast<std::size_t>(length)};
}

std::string ShownName(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    ShownChar next = FirstShownChar(bytes);
    shown.push_back(static_cast<char>(next.glyph));
    bytes.remove_prefix(next.length);
  }
  return shown;
}

std::string CutWithMark(std::string_view shown, std::size_t cells) {
  if (shown.size() <= cells) return std::string(shown);
  if (cells == 0) return {};
  std::string cut(shown.substr(0, cells - 1));
  cut.push_back(static_cast<char>(kCutMark));
  return cut;
}

}  // namespace ui
