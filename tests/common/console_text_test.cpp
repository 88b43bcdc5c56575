#include "common/console_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsoleTextTest, ControlCharactersBecomeQuestionMarksOtherBytesStay) {
  struct Case {
    const char* name;
    std::string text, shown;
  };
  const Case cases[] = {
      {"plain", "UPLOAD.ZIP", "UPLOAD.ZIP"},
      {"C0, tab and DEL", "a\033[2J\tb\x7F", "a?[2J?b?"},
      {"NUL", std::string("a\0b", 3), "a?b"},
      {"first and last C1 in UTF-8", "\xC2\x80x\xC2\x9F", "?x?"},
      {"CSI in UTF-8",
       "\xC2\x9B"
       "31m",
       "?31m"},
      {"no-break space is no control", "\xC2\xA0", "\xC2\xA0"},
      {"other UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"C2 at the end", "a\xC2", "a\xC2"},
      {"a broken sequence before a C1", "\xE2\xC2\x85", "\xE2?"},
      {"C1 as an overlong form stays", "\xE0\x82\x85", "\xE0\x82\x85"},
      {"stray bytes stay", "\x85\xFF", "\x85\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(talvo::PrintableOnConsole(c.text), c.shown) << c.name;
}

}  // namespace
