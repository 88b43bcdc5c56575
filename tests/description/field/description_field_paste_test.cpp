#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/field/description_field.h"
#include "field_keys.h"
#include "support/headless_fixture.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

using field_keys::Lines;
using field_keys::Text;
namespace key = ui::key;

// The editor's field in a form of its own; the script ends with F10, which leaves
// the field, so every line is stored.
class FieldPasteTest : public testing_support::HeadlessTest {
 protected:
  Lines Run(const Lines& before, bool insert = false) {
    Lines lines = before;
    talvo::DescriptionField field{17, 8, 48, 11, ""};
    field.Bind(lines.data(), 10, 45);
    field.FrameOn();
    if (insert) field.HandleKey(key::kIns);
    ui::ControlKeys keys;
    ui::Form form;
    form.Add(&keys);
    form.Add(&field);
    backend.Key(key::kF10);
    EXPECT_TRUE(RunScript([&] { form.Run(); }));
    line = field.cursor_line();
    col = field.cursor_column();
    return lines;
  }

  int line = 0, col = 0;
};

const Lines kEmpty = Text({});
const std::string kFullLine(45, 'w');  // one word of 45 letters

TEST_F(FieldPasteTest, TenPastedLinesLandAsExactlyThoseLines) {
  // Short lines and lines without a trailing space whose next word would fit on
  // them: typing would join them, a pasted line end keeps them apart.
  const std::vector<std::string> description = {
      "Fast tool",
      "for DOS",
      "\xC9\xCD\xCD\xBB box",  // code-page-437 box drawing, pasted as UTF-8 below
      "",
      "  indented with two spaces",
      "A line of exactly forty-five characters here.",
      "x",
      "y z",
      "last but one",
      "10",
  };
  const std::string pasted =
      "Fast tool\r\nfor DOS\n\u2554\u2550\u2550\u2557 box\r\n\r  indented with two spaces\r\n"
      "A line of exactly forty-five characters here.\nx\ny z\r\nlast but one\n10\r\n";
  backend.Paste(pasted);
  Lines got = Run(kEmpty);
  EXPECT_EQ(got, Text(description));
  EXPECT_EQ(backend.bells(), 0);
  EXPECT_EQ(line, 10);
}

TEST_F(FieldPasteTest, ALongParagraphWrapsAsTypedText) {
  const std::string paragraph =
      "This archive holds the complete sources of a small text editor for BBS sysops, "
      "with its documentation and a few sample configuration files.";
  for (bool insert : {false, true}) {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    backend.Paste(paragraph);
    Lines pasted = Run(kEmpty, insert);
    int pasted_line = line, pasted_col = col;

    backend = ui::HeadlessBackend();
    backend.Text(paragraph);
    Lines typed = Run(kEmpty, insert);
    EXPECT_EQ(pasted, typed);
    EXPECT_EQ(pasted_line, line);
    EXPECT_EQ(pasted_col, col);
    EXPECT_FALSE(pasted[1].empty()) << "the paragraph wrapped";
    EXPECT_EQ(backend.bells(), 0);
  }
}

TEST_F(FieldPasteTest, WhatDoesNotFitBelowLineTenIsDroppedWithOneBeep) {
  struct Case {
    const char* name;
    Lines before;
    std::string paste;
    Lines after;
    bool insert = false;
  } cases[] = {
      {"twelve lines", kEmpty, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12",
       Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})},
      {"line ten overflows", kEmpty, "1\n2\n3\n4\n5\n6\n7\n8\n9\n" + std::string(50, 'z'),
       Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", std::string(45, 'z')})},
      {"pushed off line ten by a re-wrap", Text(std::vector<std::string>(10, kFullLine)), "ab",
       Text({"ab" + kFullLine.substr(0, 43), kFullLine.substr(43) + kFullLine.substr(0, 43),
             kFullLine.substr(43) + kFullLine.substr(0, 43), kFullLine.substr(43) + kFullLine.substr(0, 43),
             kFullLine.substr(43) + kFullLine.substr(0, 43), kFullLine.substr(43) + kFullLine.substr(0, 43),
             kFullLine.substr(43) + kFullLine.substr(0, 43), kFullLine.substr(43) + kFullLine.substr(0, 43),
             kFullLine.substr(43) + kFullLine.substr(0, 43), kFullLine.substr(43) + kFullLine.substr(0, 43)}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    backend.Paste(c.paste);
    EXPECT_EQ(Run(c.before, c.insert), c.after);
    EXPECT_EQ(backend.bells(), 1);
  }
}

TEST_F(FieldPasteTest, CharactersOutsideTheCodePageBecomeQuestionMarksWithOneBeep) {
  struct Case {
    std::string paste;
    std::string line;
    int bells;
  } cases[] = {
      {"Price 5 \u20AC, na\u00EFve \u20AC", "Price 5 ?, na\x8Bve ?", 1},
      {"tab\there", "tab here", 0},
      {"bell\a and \u263A", "bell? and ?", 1},  // control codes and picture glyphs
      {"\xFF broken", "? broken", 1},           // a byte that is no UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    backend.Paste(c.paste);
    EXPECT_EQ(Run(kEmpty)[0], c.line);
    EXPECT_EQ(backend.bells(), c.bells);
  }
}

// As Enter does, a pasted line end puts the rest of the line in front of the next
// line, but it adds no empty line.
TEST_F(FieldPasteTest, APasteInsideALineKeepsTheRestAfterTheLastPastedLine) {
  backend.Keys({key::kRight, key::kRight, key::kRight});
  backend.Paste("XY\nZ");
  Lines got = Run(Text({"abcdef", "", "next paragraph"}), true);
  EXPECT_EQ(got, Text({"abcXY", "Zdef", "next paragraph"}));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(backend.bells(), 0);
}

}  // namespace
