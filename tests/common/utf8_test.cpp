#include "common/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/case_table.h"

namespace {

using talvo::DecodeUtf8;
using talvo::EncodeUtf8;
using talvo::Utf8Form;

const char* FormName(Utf8Form form) {
  switch (form) {
    case Utf8Form::Character: return "Character";
    case Utf8Form::BadLead: return "BadLead";
    case Utf8Form::Broken: return "Broken";
    case Utf8Form::Overlong: return "Overlong";
    case Utf8Form::Surrogate: return "Surrogate";
    case Utf8Form::TooLarge: return "TooLarge";
    case Utf8Form::Incomplete: return "Incomplete";
  }
  return "?";
}

TEST(Utf8DecodeTest, EachFormWithTheBytesItStandsFor) {
  struct Case {
    const char* name;
    std::string bytes;
    Utf8Form form;
    std::size_t length;
    char32_t value;
  };
  const Case cases[] = {
      {"NUL", std::string(1, '\0'), Utf8Form::Character, 1, 0},
      {"ASCII", "A", Utf8Form::Character, 1, U'A'},
      {"DEL", "\x7F", Utf8Form::Character, 1, 0x7F},
      {"smallest two-byte", "\xC2\x80", Utf8Form::Character, 2, 0x80},
      {"e acute, text after it", "\xC3\xA9z", Utf8Form::Character, 2, 0xE9},
      {"largest two-byte", "\xDF\xBF", Utf8Form::Character, 2, 0x7FF},
      {"smallest three-byte", "\xE0\xA0\x80", Utf8Form::Character, 3, 0x800},
      {"euro sign", "\xE2\x82\xAC", Utf8Form::Character, 3, 0x20AC},
      {"just below the surrogates", "\xED\x9F\xBF", Utf8Form::Character, 3, 0xD7FF},
      {"just above the surrogates", "\xEE\x80\x80", Utf8Form::Character, 3, 0xE000},
      {"largest three-byte", "\xEF\xBF\xBF", Utf8Form::Character, 3, 0xFFFF},
      {"smallest four-byte", "\xF0\x90\x80\x80", Utf8Form::Character, 4, 0x10000},
      {"emoji", "\xF0\x9F\x98\x80", Utf8Form::Character, 4, 0x1F600},
      {"largest code point", "\xF4\x8F\xBF\xBF", Utf8Form::Character, 4, 0x10FFFF},

      {"continuation byte first",
       "\x80"
       "A",
       Utf8Form::BadLead, 1, 0},
      {"last continuation byte", "\xBF", Utf8Form::BadLead, 1, 0},
      {"C0: two-byte overlong lead", "\xC0\xAF", Utf8Form::BadLead, 1, 0},
      {"C1: two-byte overlong lead", "\xC1\xBF", Utf8Form::BadLead, 1, 0},
      {"F5: beyond U+10FFFF", "\xF5\x80\x80\x80", Utf8Form::BadLead, 1, 0},
      {"FF", "\xFF", Utf8Form::BadLead, 1, 0},

      {"two-byte, ASCII second",
       "\xC3"
       "a",
       Utf8Form::Broken, 1, 0},
      {"three-byte, ASCII third",
       "\xE2\x82"
       "a",
       Utf8Form::Broken, 2, 0},
      {"four-byte, ASCII fourth",
       "\xF0\x9F\x98"
       "a",
       Utf8Form::Broken, 3, 0},
      {"a lead byte where a continuation belongs", "\xE2\xC3\xA9", Utf8Form::Broken, 1, 0},
      {"broken before the text ends",
       "\xF0\x9F"
       "a",
       Utf8Form::Broken, 2, 0},

      {"three-byte overlong slash", "\xE0\x80\xAF", Utf8Form::Overlong, 3, U'/'},
      {"four-byte overlong slash", "\xF0\x80\x80\xAF", Utf8Form::Overlong, 4, U'/'},
      {"largest three-byte overlong", "\xE0\x9F\xBF", Utf8Form::Overlong, 3, 0x7FF},
      {"largest four-byte overlong", "\xF0\x8F\xBF\xBF", Utf8Form::Overlong, 4, 0xFFFF},

      {"first surrogate", "\xED\xA0\x80", Utf8Form::Surrogate, 3, 0xD800},
      {"last surrogate", "\xED\xBF\xBF", Utf8Form::Surrogate, 3, 0xDFFF},

      {"just above U+10FFFF", "\xF4\x90\x80\x80", Utf8Form::TooLarge, 4, 0x110000},
      {"largest F4 sequence", "\xF4\xBF\xBF\xBF", Utf8Form::TooLarge, 4, 0x13FFFF},

      {"no text", "", Utf8Form::Incomplete, 0, 0},
      {"two-byte lead alone", "\xC3", Utf8Form::Incomplete, 1, 0},
      {"three-byte cut after two", "\xE2\x82", Utf8Form::Incomplete, 2, 0},
      {"four-byte cut after three", "\xF0\x9F\x98", Utf8Form::Incomplete, 3, 0},
      {"an overlong start is judged only when complete", "\xE0\x80", Utf8Form::Incomplete, 2, 0},
      {"so is a start above U+10FFFF", "\xF4\x90\x80", Utf8Form::Incomplete, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    talvo::Utf8Sequence got = DecodeUtf8(c.bytes);
    EXPECT_STREQ(FormName(got.form), FormName(c.form));
    EXPECT_EQ(got.length, c.length);
    EXPECT_EQ(static_cast<std::uint32_t>(got.value), static_cast<std::uint32_t>(c.value));
  }
}

TEST(Utf8DecodeTest, SequenceLengthComesFromTheLeadByteAlone) {
  for (int byte = 0; byte < 256; ++byte) {
    std::size_t expected = byte < 0x80 ? 1 : byte < 0xC2 ? 0 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF5 ? 4 : 0;
    EXPECT_EQ(talvo::Utf8SequenceLength(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
  }
}

TEST(Utf8EncodeTest, OneToFourBytesAndNothingForWhatHasNoForm) {
  const testing_support::TestCase<char32_t, std::string> cases[] = {
      {0, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2591, "\xE2\x96\x91"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, ""},
      {0xDFFF, ""},
      {0x110000, ""},
      {0xFFFFFFFF, ""},
  };
  testing_support::ExpectEachRow(cases, EncodeUtf8);
}

// Every character the encoder writes decodes to itself, in exactly the bytes written.
TEST(Utf8EncodeTest, EveryCharacterDecodesBackToItself) {
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string bytes = EncodeUtf8(cp);
    talvo::Utf8Sequence back = DecodeUtf8(bytes);
    if (back.form != Utf8Form::Character || back.value != cp || back.length != bytes.size() || bytes.empty()) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(cp) << " comes back as " << FormName(back.form)
                    << " of " << std::dec << back.length << " bytes";
      return;
    }
  }
}

}  // namespace
