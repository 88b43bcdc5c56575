#include "ui/paste.h"

#include "common/utf8.h"
#include "ui/keys.h"

namespace ui {
namespace {

// As typing gives it; a tab is a space and line ends stay for SplitPaste.
int CodeOf(char32_t cp) {
  if (cp == '\t') return key::kSpace;
  if (cp == '\r' || cp == '\n') return static_cast<int>(cp);
  return key::TypedCharacterKey(cp);
}

// One UTF-8 character from the front of `bytes`. A malformed sequence is one foreign
// character: the lead byte alone when the paste ends before the sequence's length
// (each byte after it then counts on its own), else the bytes before the one that
// continues nothing. Only a well-formed character gives its value: an overlong form
// (a second spelling of "/" or NUL, say), a surrogate or a value past U+10FFFF is a
// foreign character too, as when typed.
char32_t TakeUtf8(std::string_view& bytes) {
  constexpr char32_t kBad = 0xFFFD;
  talvo::Utf8Sequence next = talvo::DecodeUtf8(bytes);
  if (talvo::Utf8SequenceLength(static_cast<unsigned char>(bytes[0])) > bytes.size()) {
    bytes.remove_prefix(1);
    return kBad;
  }
  bytes.remove_prefix(next.length);
  return next.form == talvo::Utf8Form::Character ? next.value : kBad;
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

std::vector<int> Cp437PasteCodes(std::string_view bytes) {
  std::vector<int> codes;
  codes.reserve(bytes.size());
  for (char byte : bytes) {
    auto code = static_cast<unsigned char>(byte);
    if (code == '\t' || code == '\r' || code == '\n') {
      codes.push_back(CodeOf(code));
    } else {
      codes.push_back(code < 0x20 || code == 0x7F ? key::kForeign : code);
    }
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

}  // namespace ui
