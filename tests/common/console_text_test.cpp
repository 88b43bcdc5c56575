#include "common/console_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/case_table.h"

namespace {

using talvo::ConsoleCode;
using talvo::ConsoleTabs;

TEST(ConsoleTextTest, ControlCharactersBecomeQuestionMarksOtherBytesStay) {
  const testing_support::NamedCase<std::string> cases[] = {
      {"plain", "UPLOAD.ZIP", "UPLOAD.ZIP"},
      {"C0, tab and DEL", "a\033[2J\tb\x7F", "a?[2J?b?"},
      {"NUL", std::string("a\0b", 3), "a?b"},
      {"first and last C1 in UTF-8", "\xC2\x80x\xC2\x9F", "?x?"},
      {"CSI in UTF-8",
       "\xC2\x9B"
       "31m",
       "?31m"},
      {"no-break space is no control", "\xC2\xA0", "\xC2\xA0"},
      {"other UTF-8, continuation bytes 80 to 9F included", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D",
       "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
      {"C2 at the end", "a\xC2", "a\xC2"},
      {"a broken sequence before a C1", "\xE2\xC2\x85", "\xE2?"},
      // A byte that is no part of a UTF-8 character is a C1 control to an 8-bit
      // terminal when it is 80 to 9F: a raw 9B is CSI there.
      {"raw CSI",
       "x\x9B"
       "7m.ZIP",
       "x?7m.ZIP"},
      {"C1 as an overlong form", "\xE0\x82\x85", "\xE0??"},
      {"stray bytes above 9F stay", "\x85\xA0\xFF", "?\xA0\xFF"},
  };
  testing_support::ExpectEachRow(
      cases, [](const std::string& text) { return talvo::PrintableOnConsole(text, ConsoleCode::Utf8); });
}

// An 8-bit console takes every byte as a character of its own: each of 80 to 9F is
// a C1 control there, also inside what would be UTF-8.
TEST(ConsoleTextTest, OnAnEightBitConsoleEveryByteFrom80To9FIsAControl) {
  const testing_support::NamedCase<std::string> cases[] = {
      {"Latin-1 letters", "caf\xE9 \xC0\xFF", "caf\xE9 \xC0\xFF"},
      {"CSI and NEL",
       "\x9B"
       "2J\x85",
       "?2J?"},
      {"CSI inside a UTF-8 character", "\xC3\x9B", "\xC3?"},
      {"C0 and DEL", "a\033b\x7F", "a?b?"},
  };
  testing_support::ExpectEachRow(
      cases, [](const std::string& text) { return talvo::PrintableOnConsole(text, ConsoleCode::EightBit); });
}

TEST(ConsoleTextTest, TabsStayWhereKeptAndOtherControlsStillGo) {
  for (ConsoleCode code : {ConsoleCode::Utf8, ConsoleCode::EightBit}) {
    EXPECT_EQ(talvo::PrintableOnConsole("a\tb\033c\n", code, ConsoleTabs::Kept), "a\tb?c?");
    EXPECT_EQ(talvo::PrintableOnConsole("a\tb", code, ConsoleTabs::Shown), "a?b");
  }
}

// The locale's name in the environment gives the console code, whatever the
// program set: LC_ALL first, then LC_CTYPE, then LANG.
TEST(ConsoleTextTest, TheEnvironmentsLocaleNameGivesTheConsoleCode) {
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"LC_ALL", "", false}, {"LC_CTYPE", "", false}, {"LANG", "", false}};
  for (Saved& s : saved)
    if (const char* value = std::getenv(s.name)) s = {s.name, value, true};
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    ConsoleCode code;
  } cases[] = {
      {"C.UTF-8", "", "", ConsoleCode::Utf8},
      {"en_US.utf8", "", "", ConsoleCode::Utf8},
      {"de_DE.UTF-8@euro", "", "", ConsoleCode::Utf8},
      {"C", "", "", ConsoleCode::EightBit},
      {"POSIX", "", "", ConsoleCode::EightBit},
      {"en_US", "", "", ConsoleCode::EightBit},
      {"en_US.ISO-8859-1", "", "", ConsoleCode::EightBit},
      {"ru_RU.KOI8-R", "", "", ConsoleCode::EightBit},
      {"", "", "", ConsoleCode::EightBit},
      {"", "C.UTF-8", "C", ConsoleCode::Utf8},
      {"C", "C.UTF-8", "C.UTF-8", ConsoleCode::EightBit},
      {"", "", "C.UTF-8", ConsoleCode::Utf8},
  };
  for (const Case& c : cases) {
    ::setenv("LC_ALL", c.lc_all, 1);
    ::setenv("LC_CTYPE", c.lc_ctype, 1);
    ::setenv("LANG", c.lang, 1);
    auto environment = [](const char* name) -> const char* { return std::getenv(name); };
    EXPECT_EQ(talvo::EnvironmentConsoleCode(environment), c.code) << c.lc_all << " " << c.lc_ctype << " " << c.lang;
  }
  for (const Saved& s : saved) {
    if (s.set) ::setenv(s.name, s.value.c_str(), 1);
    else ::unsetenv(s.name);
  }
}

}  // namespace
