#include "ui/paste.h"

#include <utility>

#include "ui/cp437.h"
#include "ui/keys.h"

namespace ui {
namespace {

PastedText& Last() {
  static PastedText text;
  return text;
}

int g_scopes = 0;

int CodeOf(char32_t cp) {
  if (cp == '\t') return key::kSpace;
  if (cp == '\r' || cp == '\n') return static_cast<int>(cp);
  std::optional<std::uint8_t> byte = UnicodeToCp437(cp);
  if (!byte || *byte < 0x20 || *byte == 0x7F) return key::kForeign;
  return *byte;
}

// One UTF-8 character from the front of `bytes`; a malformed byte is one foreign
// character of its own.
char32_t TakeUtf8(std::string_view& bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4                 ? 4
                                                                      : 0;
  constexpr char32_t kBad = 0xFFFD;
  if (length == 0 || length > bytes.size()) {
    bytes.remove_prefix(1);
    return kBad;
  }
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) {
      bytes.remove_prefix(i);
      return kBad;
    }
    cp = (cp << 6) | (c & 0x3Fu);
  }
  bytes.remove_prefix(length);
  return cp;
}

}  // namespace

std::vector<int> PasteCodes(std::string_view bytes, bool utf8) {
  std::vector<int> codes;
  while (!bytes.empty()) {
    char32_t cp;
    if (utf8) {
      cp = TakeUtf8(bytes);
    } else {
      cp = static_cast<unsigned char>(bytes[0]);
      bytes.remove_prefix(1);
    }
    codes.push_back(CodeOf(cp));
  }
  return codes;
}

PastedText SplitPaste(const std::vector<int>& codes) {
  PastedText text;
  text.lines.emplace_back();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int code = codes[i];
    if (code == '\r' || code == '\n') {
      if (code == '\r' && i + 1 < codes.size() && codes[i + 1] == '\n') ++i;
      text.lines.emplace_back();
    } else {
      text.lines.back().push_back(code);
    }
  }
  return text;
}

const PastedText& LastPaste() { return Last(); }
void SetLastPaste(PastedText text) { Last() = std::move(text); }

PasteScope::PasteScope() { ++g_scopes; }
PasteScope::~PasteScope() { --g_scopes; }
bool PasteScope::Active() { return g_scopes > 0; }

}  // namespace ui
