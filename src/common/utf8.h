#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// UTF-8, decoded and encoded in one place. The terminal's input, pasted text, file
// names shown in cells, text fields that store names, the glyphs sent to a UTF-8
// terminal, the console lines of TALVO and PKZIP.EXE and PKZIP.EXE's UTF-8 flag for
// entry names all go through here; each of them decides on its own what a malformed
// sequence becomes.
namespace talvo {

// What the bytes at the start of a text hold.
enum class Utf8Form {
  Character,   // a valid sequence, ASCII included: `value` is its character
  BadLead,     // the first byte starts no sequence (80-C1, F5-FF): `length` is 1
  Broken,      // the byte at offset `length` continues nothing: the sequence ends before it
  Overlong,    // a complete sequence whose value has a shorter form
  Surrogate,   // a complete sequence whose value is U+D800 to U+DFFF
  TooLarge,    // a complete sequence whose value is above U+10FFFF
  Incomplete,  // the text ends inside a sequence that is right so far (`length` 0: no text)
};

struct Utf8Sequence {
  Utf8Form form;
  // The bytes the form stands for: the whole sequence, the lead byte alone (BadLead),
  // the bytes before the one that continues nothing (Broken), what the text holds of
  // the sequence (Incomplete).
  std::size_t length;
  // The value the bits spell, for a complete sequence (Character, Overlong,
  // Surrogate, TooLarge); 0 otherwise.
  char32_t value = 0;
};

// How many bytes the sequence that `lead` starts has: 1 for ASCII, 2 to 4 for a lead
// byte, 0 for a byte that starts none (a continuation byte, C0, C1, F5-FF). The
// length comes from the lead byte alone, so that a sequence is read as a whole
// before its value is judged.
constexpr std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The first sequence of `bytes`. The continuation bytes are looked at in order, so a
// byte that continues nothing is found before the end of the text is.
constexpr Utf8Sequence DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Form::Incomplete, 0};
  auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = Utf8SequenceLength(lead);
  if (length == 0) return {Utf8Form::BadLead, 1};
  if (length == 1) return {Utf8Form::Character, 1, lead};
  char32_t value = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Utf8Form::Incomplete, i};
    auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return {Utf8Form::Broken, i};
    value = (value << 6) | (next & 0x3Fu);
  }
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length]) return {Utf8Form::Overlong, length, value};
  if (value >= 0xD800 && value <= 0xDFFF) return {Utf8Form::Surrogate, length, value};
  if (value > 0x10FFFF) return {Utf8Form::TooLarge, length, value};
  return {Utf8Form::Character, length, value};
}

// The byte-order mark that may stand at the start of a UTF-8 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether `text` is valid UTF-8 from start to end (ASCII is); the empty text is.
constexpr bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Sequence next = DecodeUtf8(text);
    if (next.form != Utf8Form::Character) return false;
    text.remove_prefix(next.length);
  }
  return true;
}

// Whether `text` is valid UTF-8 that holds more than ASCII: text that only UTF-8
// reads as it is meant.
constexpr bool IsUtf8BeyondAscii(std::string_view text) {
  return IsUtf8(text) && std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

// The UTF-8 bytes of a character: one to four. Empty for a surrogate or a value
// above U+10FFFF, which have no UTF-8 form.
inline std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF) return {};
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace talvo
