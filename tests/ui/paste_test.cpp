#include "ui/paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_fixture.h"
#include "ui/fields/text_field.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

namespace key = ui::key;
using Lines = std::vector<std::vector<int>>;

std::vector<int> Codes(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

TEST(PasteText, LinesEndAtCrLfOrCrLfAndCharactersAreCodePageCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    Lines lines;
  } cases[] = {
      {"one line", "abc", true, {Codes("abc")}},
      {"every line end", "a\r\nb\nc\rd", true, {Codes("a"), Codes("b"), Codes("c"), Codes("d")}},
      {"CR CR LF is two ends", "a\r\r\nb", true, {Codes("a"), {}, Codes("b")}},
      {"LF CR is two ends", "a\n\rb", true, {Codes("a"), {}, Codes("b")}},
      {"ending in a line end", "a\n", true, {Codes("a"), {}}},
      {"tab is a space", "a\tb", true, {Codes("a b")}},
      {"UTF-8", "\u00E9\u2591\u20AC", true, {{130, 176, key::kForeign}}},
      {"control codes", "a\x1b[A", true, {{'a', key::kForeign, '[', 'A'}}},
      {"cut UTF-8", "\xE2\x82", true, {{key::kForeign, key::kForeign}}},
      {"cut four-byte UTF-8", "\xF0\x9F\x98", true, {{key::kForeign, key::kForeign, key::kForeign}}},
      {"cut by the end before a broken byte",
       "\xF0\x9F"
       "a",
       true,
       {{key::kForeign, key::kForeign, 'a'}}},
      {"broken UTF-8",
       "\xE2\x82"
       "ab",
       true,
       {{key::kForeign, 'a', 'b'}}},
      {"stray bytes", "\x80\xFF", true, {{key::kForeign, key::kForeign}}},
      {"surrogate",
       "\xED\xA0\x80"
       "a",
       true,
       {{key::kForeign, 'a'}}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", true, {{key::kForeign}}},
      {"overlong slash and A",
       "\xE0\x80\xAF"
       "\xE0\x81\x81"
       "a",
       true,
       {{key::kForeign, key::kForeign, 'a'}}},
      {"ISO 8859-1 locale", "\xE9\xFF", false, {{130, 152}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::SplitPaste(ui::PasteCodes(c.bytes, c.utf8)).lines, c.lines) << c.name;
}

class PasteDeliveryTest : public testing_support::HeadlessTest {};

TEST_F(PasteDeliveryTest, OnlyFormsTakeAPasteEverythingElseNeverSeesIt) {
  backend.Paste("menu text").Key('a').Paste("form text").Key('b');
  EXPECT_EQ(ui::ReadKey(), 'a');
  {
    ui::PasteScope scope;
    EXPECT_EQ(ui::ReadKey(), key::kPaste);
    EXPECT_EQ(ui::LastPaste().lines, Lines{Codes("form text")});
    EXPECT_EQ(ui::ReadKey(), 'b');
  }
  backend.Paste("ignored").Wait(100).Key('c');
  EXPECT_EQ(ui::ReadKeyWithin(50), key::kNone);
  EXPECT_EQ(ui::ReadKeyWithin(100), 'c');
}

TEST_F(PasteDeliveryTest, APasteIsNoKeyClick) {
  ui::Speaker().set_key_click(true);
  backend.Paste("x").Key('a');
  ui::PasteScope scope;
  ui::ReadKey();
  EXPECT_TRUE(backend.sounds().empty());
  ui::ReadKey();
  EXPECT_FALSE(backend.sounds().empty());
}

// A form's text field types the paste's first line, the capacity rules applying.
TEST_F(PasteDeliveryTest, TextFieldTypesTheFirstLineWithOneBeepWhenCut) {
  struct Case {
    const char* name;
    std::string value;
    std::string paste;
    std::string result;
    int bells;
  } cases[] = {
      {"first line only", "", "/home/me/pk\r\n/second/line", "/home/me/pk", 0},
      {"cut at the capacity", "", std::string(50, 'p'), std::string(40, 'p'), 1},
      {"overwrites from the cursor", "/old/dir", "/x", "/old/dir/x", 0},
      {"foreign characters refused", "", "/h\u20AC/d", "/h/d", 1},
      {"non-ASCII path kept as UTF-8", "", "/home/j\u00F6rg", "/home/j\u00F6rg", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    ui::TextField field(35, 5, 20, 40, ui::FieldText::FileSystem);
    field.SetValue(c.value);
    ui::ControlKeys keys;
    ui::Form form;
    form.Add(&keys);
    form.Add(&field);
    backend.Paste(c.paste).Key(key::kF10);
    EXPECT_TRUE(RunScript([&] { form.Run(); }));
    EXPECT_EQ(field.Value(), c.result);
    EXPECT_EQ(backend.bells(), c.bells);
  }
}

}  // namespace
