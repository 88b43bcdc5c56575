#include "ui/fields/text_field.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "ui/fields/masked_field.h"
#include "ui/form.h"
#include "ui/keys.h"

namespace {

using testing_support::HeadlessTest;
using testing_support::RowAttrs;
using testing_support::RowText;
namespace key = ui::key;

int Beeps(const ui::HeadlessBackend& backend) {
  int beeps = 0;
  for (const ui::SoundEvent& e : backend.sounds())
    if (e == ui::SoundEvent{ui::SoundEvent::Kind::Tone, 2000, 100}) ++beeps;
  return beeps;
}

// A field holding `value` is handed `keys`: what it then holds, where its cursor
// is, and how often it beeped.
struct EditCase {
  const char* name;
  std::string value;
  std::vector<int> keys;
  std::string text;
  int cursor;
  int beeps;
};

class TextFieldTest : public HeadlessTest {
 protected:
  // Gives the field the focus, then hands it the keys.
  void Type(ui::TextField& field, const std::vector<int>& keys) {
    field.Draw(true);
    field.Enter();
    for (int k : keys) field.HandleKey(k);
  }

  // Runs each case on a fresh 40-byte field of the given kind.
  template <std::size_t N>
  void ExpectEdits(ui::FieldText kind, const EditCase (&cases)[N]) {
    for (const EditCase& c : cases) {
      backend.ClearSounds();
      ui::TextField field(35, 5, 20, 40, kind);
      field.SetValue(c.value);
      Type(field, c.keys);
      EXPECT_EQ(field.Value(), c.text) << c.name;
      EXPECT_EQ(field.cursor(), c.cursor) << c.name;
      EXPECT_EQ(Beeps(backend), c.beeps) << c.name;
    }
  }
};

TEST_F(TextFieldTest, EditingKeys) {
  const std::string forty(40, 'f');
  const EditCase cases[] = {
      {"typing appends", "", {'a', 'b', 130}, "ab\x82", 3, 0},
      {"overwrite after Home", "abc", {key::kHome, 'X'}, "Xbc", 1, 0},
      {"Ins inserts", "abc", {key::kHome, key::kIns, 'X'}, "Xabc", 1, 0},
      {"Ins twice overwrites again", "abc", {key::kHome, key::kIns, key::kIns, 'X'}, "Xbc", 1, 0},
      {"Backspace", "abc", {key::kBackspace}, "ab", 2, 0},
      {"Backspace at the start", "abc", {key::kHome, key::kBackspace}, "abc", 0, 0},
      {"Del under the cursor", "abc", {key::kHome, key::kDel}, "bc", 0, 0},
      {"Del after the last character", "abc", {key::kDel}, "abc", 3, 0},
      {"Left and Right", "abc", {key::kLeft, key::kLeft, 'X', key::kRight}, "aXc", 3, 0},
      {"Right stops after the last", "ab", {key::kHome, key::kRight, key::kRight, key::kRight, 'X'}, "abX", 3, 0},
      {"Left stops at the start", "ab", {key::kHome, key::kLeft, 'X'}, "Xb", 1, 0},
      {"End", "abc", {key::kHome, key::kEnd, 'd'}, "abcd", 4, 0},
      {"Alt-D erases all", "abc", {key::kAltD, 'z'}, "z", 1, 0},
      {"41st character refused", forty, {'x'}, forty, 40, 1},
      {"overwrite in a full field", forty, {key::kHome, 'x'}, "x" + forty.substr(1), 1, 0},
      {"insert into a full field refused", forty, {key::kHome, key::kIns, 'x'}, forty, 0, 1},
      {"foreign character refused", "ab", {key::kForeign}, "ab", 2, 1},
      {"Enter, Up, Down and controls do nothing", "ab", {key::kEnter, key::kUp, key::kDown, 1}, "ab", 2, 0},
  };
  ExpectEdits(ui::FieldText::Cp437, cases);
}

// "\xC3\xA9" is e acute in UTF-8, code-page byte 130; "\xE2\x96\x91" the light
// shade, byte 176; "\xE2\x82\xAC" the euro sign, which the code page lacks.
TEST_F(TextFieldTest, FileSystemTextEditsCharactersAndStoresUtf8) {
  const std::string e = "\xC3\xA9";
  const std::string f38(38, 'f'), f39(39, 'f');
  const EditCase cases[] = {
      {"typed code-page characters stored as UTF-8", "", {'/', 130, 176}, "/" + e + "\xE2\x96\x91", 3, 0},
      {"cursor after a decoded value", "caf" + e, {}, "caf" + e, 4, 0},
      {"Backspace erases the whole character", "caf" + e, {key::kBackspace}, "caf", 3, 0},
      {"Del erases the whole character", "caf" + e + "s", {key::kLeft, key::kLeft, key::kDel}, "cafs", 3, 0},
      {"Left and Right step over it", e + "b", {key::kHome, key::kRight, 'X'}, e + "X", 2, 0},
      {"overwriting a character with a longer one", "abc", {key::kHome, 130}, e + "bc", 1, 0},
      {"overwriting it with a shorter one", e + "bc", {key::kHome, 'a'}, "abc", 1, 0},
      {"insert before it", e, {key::kHome, key::kIns, 'x'}, "x" + e, 1, 0},
      {"invalid bytes are characters of their own",
       "\xC3"
       "A\xA9",
       {key::kHome, key::kDel},
       "A\xA9",
       0,
       0},
      {"a character the code page lacks is one character", "a\xE2\x82\xAC", {key::kBackspace}, "a", 1, 0},
      {"Del erases it whole",
       "\xE2\x82\xAC"
       "b",
       {key::kHome, key::kDel},
       "b",
       0,
       0},
      {"typing over it",
       "\xE4\xB8\xAD"
       "b",
       {key::kHome, 'x'},
       "xb",
       1,
       0},
      {"an undecodable byte still one per byte", "\xE2\x82", {key::kBackspace}, "\xE2", 1, 0},
      {"erasing what kept two bytes apart joins them",
       "\xC3"
       "A\xA9",
       {key::kLeft, key::kBackspace},
       "\xC3\xA9",
       1,
       0},
      {"a two-byte character fits 38 bytes", f38, {130}, f38 + e, 39, 0},
      {"a two-byte character refused after 39 bytes", f39, {130}, f39, 39, 1},
      {"a one-byte character still fits 39 bytes", f39, {'x'}, f39 + "x", 40, 0},
      {"overwrite that would pass 40 bytes refused", f39 + "g", {key::kHome, 130}, f39 + "g", 0, 1},
      {"overwrite of a two-byte character in a full field", f38 + e, {key::kLeft, 130}, f38 + e, 39, 0},
  };
  ExpectEdits(ui::FieldText::FileSystem, cases);
}

TEST_F(TextFieldTest, FileSystemTextShowsOneGlyphPerCharacter) {
  struct Case {
    std::string value;
    std::string cells;
  } cases[] = {
      {"caf\xC3\xA9", "caf\x82\xfa"},
      {"\xE2\x96\x91"
       "a",
       "\xb0"
       "a\xfa\xfa\xfa"},
      {"\xC3"
       "A",
       "\xc3"
       "A\xfa\xfa\xfa"},
      {"\xE2\x82\xAC", "?\xfa\xfa\xfa\xfa"},
      {"wide\xE4\xB8\xAD\xE6\x96\x87", "wide?"},
      {"\xF0\x9F\x98\x80"
       "a\xE2\x82",
       "?a\xe2\x82\xfa"},
  };
  for (const Case& c : cases) {
    ui::TextField field(10, 3, 5, 10, ui::FieldText::FileSystem);
    field.SetValue(c.value);
    field.Draw(false);
    EXPECT_EQ(RowText(ui::Screen(), 3, 10, 14), c.cells) << c.value;
  }
  ui::TextField cp437(10, 3, 5, 10);
  cp437.SetValue("caf\xC3\xA9");
  cp437.Draw(false);
  EXPECT_EQ(RowText(ui::Screen(), 3, 10, 14), "caf\xC3\xA9");
}

TEST_F(TextFieldTest, CursorShapeFollowsInsertMode) {
  ui::TextField field(35, 5, 20, 40);
  Type(field, {});
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::Underline);
  field.HandleKey(key::kIns);
  EXPECT_TRUE(field.insert_mode());
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::HalfBlock);
  field.HandleKey(key::kIns);
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::Underline);
}

TEST_F(TextFieldTest, WindowScrollsSidewaysWithTheCursor) {
  ui::Look().field = {.normal = 48, .focus = 31};
  ui::TextField field(10, 3, 5, 10);
  const ui::CellScreen& s = ui::Screen();
  const std::string dot = "\xfa";
  struct Step {
    std::vector<int> keys;
    std::string cells;
    int cursor_col;
  } steps[] = {
      {{}, dot + dot + dot + dot + dot, 10},
      {{'a', 'b', 'c'}, "abc" + dot + dot, 13},
      {{'d', 'e'}, "bcde" + dot, 14},
      {{key::kHome}, "abcde", 10},
      {{key::kEnd, 'f', 'g', 'h', 'i', 'j'}, "ghij" + dot, 14},
      {{key::kLeft, key::kLeft, key::kLeft, key::kLeft, key::kLeft, key::kLeft}, "efghi", 10},
  };
  field.Draw(true);
  field.Enter();
  for (const Step& step : steps) {
    for (int k : step.keys) field.HandleKey(k);
    EXPECT_EQ(RowText(s, 3, 10, 14), step.cells);
    EXPECT_EQ(ui::Cursor().col, step.cursor_col);
    EXPECT_EQ(ui::Cursor().row, 3);
    EXPECT_EQ(RowAttrs(s, 3, 10, 14), testing_support::Attrs(5, 31));
  }
  field.Leave();
  field.Draw(false);
  EXPECT_EQ(RowText(s, 3, 10, 14), "abcde");
  EXPECT_EQ(RowAttrs(s, 3, 10, 14), testing_support::Attrs(5, 48));
}

// Ten bytes, in cells of five: the window scrolls by characters, and once no byte
// is left the cursor after the last character still stands on the field's last cell.
TEST_F(TextFieldTest, FileSystemTextScrollsByCharacters) {
  ui::TextField field(10, 3, 5, 10, ui::FieldText::FileSystem);
  field.SetValue(
      "\xC3\xA9\xC3\xA9\xC3\xA9"
      "ab");
  const std::string e = "\x82";
  struct Step {
    std::vector<int> keys;
    std::string cells;
    int cursor_col;
    int beeps;
  } steps[] = {
      {{}, e + e + "ab\xfa", 14, 0},
      {{'c'}, e + "abc\xfa", 14, 0},
      {{'d'}, "abcd\xfa", 14, 0},
      {{'e'}, "abcd\xfa", 14, 1},
      {{key::kHome}, e + e + e + "ab", 10, 1},
      {{key::kRight, key::kRight, key::kRight, key::kRight, key::kRight}, e + e + "abc", 14, 1},
  };
  field.Draw(true);
  field.Enter();
  for (const Step& step : steps) {
    for (int k : step.keys) field.HandleKey(k);
    EXPECT_EQ(RowText(ui::Screen(), 3, 10, 14), step.cells);
    EXPECT_EQ(ui::Cursor().col, step.cursor_col);
    EXPECT_EQ(Beeps(backend), step.beeps);
  }
}

// A path field as on the configuration screen: 20 cells for 40 bytes. The cursor
// stands in one of the 20 cells whatever moved it; after the last character it
// stands on the empty cell that follows the end of the text. In the cells below a
// '.' stands for the middle dot of an empty cell.
TEST_F(TextFieldTest, PathFieldKeepsTheCursorInItsCells) {
  const std::string p40 = "/abcdefghijklmnopqrstuvwxyz0123456789ABC";
  const std::string p39 = p40.substr(0, 39);
  const std::vector<int> left10(10, key::kLeft), left22(22, key::kLeft), right41(41, key::kRight);
  const std::vector<int> backspace19(19, key::kBackspace);
  auto then = [](std::vector<int> keys, const std::vector<int>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  struct Case {
    const char* name;
    std::string value;
    std::vector<int> keys;
    std::string cells;
    int cursor_col;
    std::string text;
    int beeps;
  } cases[] = {
      {"entering a full field", p40, {}, "uvwxyz0123456789ABC.", 54, p40, 0},
      {"End", p40, {key::kHome, key::kEnd}, "uvwxyz0123456789ABC.", 54, p40, 0},
      {"Right past the last character", p40, then({key::kHome}, right41), "uvwxyz0123456789ABC.", 54, p40, 0},
      {"typing the 40th character", p39, {'C'}, "uvwxyz0123456789ABC.", 54, p40, 0},
      {"a 41st character refused", p40, {'x'}, "uvwxyz0123456789ABC.", 54, p40, 1},
      {"overwriting the last character",
       p40,
       {key::kLeft, 'x'},
       "uvwxyz0123456789ABx.",
       54,
       p39.substr(0, 38) + "Bx",
       0},
      {"inserting before the last character",
       p39,
       {key::kIns, key::kLeft, 'x'},
       "tuvwxyz0123456789AxB",
       54,
       p39.substr(0, 38) + "xB",
       0},
      {"insert into a full field refused", p40, {key::kHome, key::kIns, 'x'}, "/abcdefghijklmnopqrs", 35, p40, 1},
      {"Home", p40, {key::kHome}, "/abcdefghijklmnopqrs", 35, p40, 0},
      {"Left from the end", p40, {key::kLeft}, "uvwxyz0123456789ABC.", 53, p40, 0},
      {"Left past the window's first cell", p40, left22, "rstuvwxyz0123456789A", 35, p40, 0},
      {"Backspace at the end", p40, {key::kBackspace}, "tuvwxyz0123456789AB.", 54, p39, 0},
      {"Backspace at the end, 19 times", p40, backspace19, "bcdefghijklmnopqrst.", 54, p40.substr(0, 21), 0},
      {"Backspace inside", p40, then(left10, {key::kBackspace}), "tuvwxyz013456789ABC.", 44,
       p40.substr(0, 29) + p40.substr(30), 0},
      {"Del inside", p40, then(left10, {key::kDel}), "tuvwxyz012456789ABC.", 45, p40.substr(0, 30) + p40.substr(31), 0},
      {"Alt-D", p40, {key::kAltD}, "....................", 35, "", 0},
      {"Alt-D and typing", p40, {key::kAltD, 'a', 'b', 'c'}, "abc.................", 38, "abc", 0},
      {"a text that fits", "/usr/lib/talvo", {}, "/usr/lib/talvo......", 49, "/usr/lib/talvo", 0},
      {"19 characters fit", "/usr/local/lib/talv", {}, "/usr/local/lib/talv.", 54, "/usr/local/lib/talv", 0},
      {"20 characters scroll by one",
       "/usr/local/lib/talvo",
       {},
       "usr/local/lib/talvo.",
       54,
       "/usr/local/lib/talvo",
       0},
      {"back to 19 characters",
       "/usr/local/lib/talvo",
       {key::kBackspace},
       "/usr/local/lib/talv.",
       54,
       "/usr/local/lib/talv",
       0},
  };
  for (ui::FieldText coding : {ui::FieldText::Cp437, ui::FieldText::FileSystem}) {
    for (const Case& c : cases) {
      std::string cells = c.cells;
      for (char& ch : cells)
        if (ch == '.') ch = '\xfa';
      backend.ClearSounds();
      ui::Look().field.focus = 31;
      ui::Screen().Fill(34, 7, 55, 7, ' ', 30);
      ui::TextField field(35, 7, 20, 40, coding);
      field.SetValue(c.value);
      Type(field, c.keys);
      EXPECT_EQ(RowText(ui::Screen(), 7, 34, 55), " " + cells + " ") << c.name;
      std::vector<std::uint8_t> attrs = testing_support::Attrs(22, 31);
      attrs.front() = attrs.back() = 30;
      EXPECT_EQ(RowAttrs(ui::Screen(), 7, 34, 55), attrs) << c.name;
      EXPECT_EQ(ui::Cursor().col, c.cursor_col) << c.name;
      EXPECT_EQ(ui::Cursor().row, 7) << c.name;
      EXPECT_EQ(field.Value(), c.text) << c.name;
      EXPECT_EQ(Beeps(backend), c.beeps) << c.name;
    }
  }
}

// Forty bytes of two-byte characters are 20 characters: the field is full, and the
// cursor after them still stands on its last cell.
TEST_F(TextFieldTest, FullPathFieldOfTwoByteCharactersKeepsTheCursorInItsCells) {
  std::string e20;
  for (int i = 0; i < 20; ++i) e20 += "\xC3\xA9";
  ui::TextField field(35, 7, 20, 40, ui::FieldText::FileSystem);
  field.SetValue(e20);
  Type(field, {});
  EXPECT_EQ(RowText(ui::Screen(), 7, 35, 54), std::string(19, '\x82') + "\xfa");
  EXPECT_EQ(ui::Cursor().col, 54);
  field.HandleKey(key::kHome);
  EXPECT_EQ(RowText(ui::Screen(), 7, 35, 54), std::string(20, '\x82'));
  EXPECT_EQ(ui::Cursor().col, 35);
}

TEST_F(TextFieldTest, MaskedYesNoField) {
  struct Case {
    const char* name;
    std::string value;
    std::vector<int> keys;
    std::string value_after;
    int beeps;
  } cases[] = {
      {"y stored as Y", "", {'y'}, "Y", 0},
      {"N stays N", "", {'N'}, "N", 0},
      {"x refused", "", {'x'}, "", 1},
      {"second character refused", "", {'y', 'n'}, "Y", 1},
      {"typed over after Home", "Y", {key::kHome, 'n'}, "N", 0},
      {"typed over after Left", "Y", {key::kLeft, 'n'}, "N", 0},
      {"after Backspace", "Y", {key::kBackspace, 'n'}, "N", 0},
      {"after Alt-D", "Y", {key::kAltD, 'n'}, "N", 0},
      {"Del behind the character does nothing", "Y", {key::kDel, 'n'}, "Y", 1},
      {"Del on the character", "Y", {key::kHome, key::kDel, 'n'}, "N", 0},
      {"longer word handed back whole", "yes", {key::kHome, key::kRight}, "yes", 0},
      {"longer word replaced when edited", "yes", {key::kHome, 'n'}, "N", 0},
  };
  for (const Case& c : cases) {
    backend.ClearSounds();
    ui::MaskedField field(35, 9, "!", "YyNn");
    field.SetValue(c.value);
    Type(field, c.keys);
    EXPECT_EQ(field.Value(), c.value_after) << c.name;
    EXPECT_EQ(Beeps(backend), c.beeps) << c.name;
  }
}

TEST_F(TextFieldTest, MaskedFieldShowsFirstCharacterWithCursorBehindIt) {
  ui::MaskedField field(35, 9, "!", "YyNn");
  field.SetValue("yes");
  Type(field, {});
  EXPECT_EQ(ui::Screen().at(35, 9).ch, 'y');
  EXPECT_EQ(ui::Screen().at(36, 9).ch, ' ');
  EXPECT_EQ(ui::Cursor().col, 36);
}

TEST_F(TextFieldTest, LabelAndMessageFollowTheFocus) {
  ui::Look() = ui::FormLook{};
  ui::Look().message = 31;
  ui::Screen().FillAll(' ', 30);
  ui::TextField field(35, 5, 20, 40);
  field.SetLabel("TALVO Path Name");
  field.SetMessage(24, 13, "Enter TALVO.EXE Path");
  const ui::CellScreen& s = ui::Screen();
  field.Draw(false);
  EXPECT_EQ(RowText(s, 5, 18, 34), " TALVO Path Name ");
  EXPECT_EQ(RowAttrs(s, 5, 19, 33), testing_support::Attrs(15, 78));
  EXPECT_EQ(RowText(s, 13, 24, 43), std::string(20, ' '));
  field.Draw(true);
  field.Enter();
  EXPECT_EQ(RowAttrs(s, 5, 19, 33), testing_support::Attrs(15, 79));
  EXPECT_EQ(RowText(s, 13, 24, 43), "Enter TALVO.EXE Path");
  EXPECT_EQ(RowAttrs(s, 13, 24, 43), testing_support::Attrs(20, 31));
  field.Leave();
  field.Draw(false);
  EXPECT_EQ(RowText(s, 13, 23, 44), std::string(22, ' '));
  EXPECT_EQ(RowAttrs(s, 13, 24, 43), testing_support::Attrs(20, 31));
  EXPECT_EQ(s.at(23, 13).attr, 30);
  EXPECT_EQ(s.at(44, 13).attr, 30);
  EXPECT_EQ(RowAttrs(s, 5, 19, 33), testing_support::Attrs(15, 78));
  EXPECT_TRUE(field.Contains(19, 5));
  EXPECT_TRUE(field.Contains(54, 5));
  EXPECT_FALSE(field.Contains(34, 5));
  EXPECT_FALSE(field.Contains(55, 5));
}

TEST_F(TextFieldTest, ClickInAFormFocusesAndPlacesTheCursor) {
  ui::ControlKeys keys;
  ui::TextField first(35, 5, 20, 40), second(35, 7, 20, 40);
  first.SetValue("one");
  second.SetValue("second value");
  second.SetLabel("PKZip Path Name");
  ui::Form form;
  form.Add(&keys);
  form.Add(&first);
  form.Add(&second);
  backend.Click(37, 7).Key('X').Key(key::kEsc);
  ASSERT_TRUE(RunScript([&] { form.Run(); }));
  EXPECT_EQ(second.Value(), "seXond value");
  EXPECT_EQ(backend.NowMs(), static_cast<std::uint64_t>(ui::kFocusClickPauseMs));
  backend.Click(20, 7).Key('!').Key(key::kEsc);
  ASSERT_TRUE(RunScript([&] { form.Run(); }));
  EXPECT_EQ(second.Value(), "seXond value!");
  EXPECT_EQ(first.Value(), "one");
}

}  // namespace
