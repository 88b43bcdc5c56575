/*
 * Checks how a description field edits, wraps, scrolls and draws, with a fixture that sends keys
 * and clicks straight to the field. The field works on ten strings owned by the fixture: text
 * typed into the current line sits in an edit buffer and reaches the strings when the cursor
 * leaves that line or the field is left. Tables of cases cover editing, cursor moves and clicks,
 * each pairing a start state with the expected text or position. The remaining tests look at the
 * buffer, the bell and the cells on the screen.
 */
#include "description/field/description_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_keys.h"
#include "support/case_name.h"
#include "support/headless_fixture.h"
#include "support/screen_matcher.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

using field_keys::Keys;
using field_keys::Lines;
using field_keys::Text;
using field_keys::Times;
using testing_support::AttrBlock;
using testing_support::CharBlock;
using testing_support::RowText;
namespace key = ui::key;

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

const std::string kForty = Repeat('a', 39) + " ";     // room for five more
const std::string kFull = Repeat('a', 40) + " bcde";  // 45 characters
const Lines kNumbered = Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});

// The editor's field: frame on (17,8) 48 x 11, text rows 9-17, columns 18-62, bar 63.
class FieldTest : public testing_support::HeadlessTest {
 protected:
  // Copies the text into the fixture before binding, because the field works on these strings
  // through the pointer. RewrapAll is not called, so a test starts with its lines just as written.
  void Open(const Lines& text) {
    lines = text;
    field.Bind(lines.data(), 10, 45);
    field.FrameOn();
    field.Draw(true);
    field.Enter();
  }
  void Press(const std::vector<int>& keys) {
    for (int k : keys) field.HandleKey(k);
  }

  // Declared before the field, so it is destroyed after it and the bound pointer stays valid for
  // the field's whole life.
  Lines lines;
  talvo::DescriptionField field{17, 8, 48, 11, ""};
};

// One editing case: starting lines, the keys pressed and the expected result. Line and column
// count from 1, and the column may be one past the text, so 46 on a full line.
struct KeyCase {
  const char* name;
  Lines before;
  std::vector<int> keys;
  Lines after;  // as stored once the field is left
  int line, col;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class FieldKeyTest : public FieldTest, public ::testing::WithParamInterface<KeyCase> {};

// Leaving the field comes before the comparison, because the last edits are still in the edit
// buffer until then.
TEST_P(FieldKeyTest, EditsTheLinesAndPlacesTheCursor) {
  const KeyCase& c = GetParam();
  Open(c.before);
  Press(c.keys);
  field.Leave();
  EXPECT_EQ(lines, c.after);
  EXPECT_EQ(field.cursor_line(), c.line);
  EXPECT_EQ(field.cursor_column(), c.col);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldKeyTest,
    ::testing::Values(
        KeyCase{"OverwriteReplacesThenAppendsPastTheEnd", Text({"Fast tool"}), Keys({"Sl", key::kEnd, "s"}),
                Text({"Slst tools"}), 1, 11},
        KeyCase{"InsertModeInserts", Text({"Fast tool"}), Keys({key::kIns, "New "}), Text({"New Fast tool"}), 1, 5},
        KeyCase{"FortySixthCharacterTakesItsWordToTheNextLine", Text({kFull}), Keys({key::kEnd, "f"}),
                Text({Repeat('a', 40) + " ", "bcdef"}), 2, 6},
        KeyCase{"FortySixthCharacterWithoutSpacesStartsTheNextLine", Text({Repeat('a', 45)}), Keys({key::kEnd, "x"}),
                Text({Repeat('a', 45), "x"}), 2, 2},
        KeyCase{"WrappedWordPushesTheSeparatorDown", Text({kFull, "", "Next"}), Keys({key::kEnd, "f"}),
                Text({Repeat('a', 40) + " ", "bcdef", "", "Next"}), 2, 6},
        KeyCase{"InsertingInAFullLineMovesItsLastWordOnward", Text({kFull, "gh"}), Keys({key::kIns, "X"}),
                Text({"X" + Repeat('a', 40) + " ", "bcdegh"}), 1, 2},
        KeyCase{"FirstSpaceOfALineLetsItsWordMoveUp", Text({"Hello ", "world"}), Keys({key::kDown, key::kEnd, " "}),
                Text({"Hello world "}), 1, 13},
        KeyCase{"FirstSpaceStaysBehindALineWithoutSpace", Text({"Hello", "world"}), Keys({key::kDown, key::kEnd, " "}),
                Text({"Hello", "world "}), 2, 7},
        KeyCase{"FirstSpaceOnTheViewsTopRowDoesNotReWrap", Text({"Hello ", "world"}),
                Keys({key::kCtrlPgDn, Times(key::kUp, 8), key::kEnd, " "}), Text({"Hello ", "world "}), 2, 7},
        KeyCase{"KeyPastColumn45OnLine10IsIgnored",
                Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", Repeat('a', 45)}),
                Keys({key::kCtrlPgDn, key::kEnd, "x"}),
                Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", Repeat('a', 45)}), 10, 46},
        KeyCase{"TextCutOffLine10IsLost", Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", kFull}),
                Keys({key::kCtrlPgDn, key::kIns, "X"}),
                Text({"1", "2", "3", "4", "5", "6", "7", "8", "9", "X" + Repeat('a', 40) + " "}), 10, 2},
        KeyCase{"LeavingInsertModePastTheEndStepsBack", Text({"abc"}), Keys({key::kEnd, key::kIns, key::kIns}),
                Text({"abc"}), 1, 3},
        KeyCase{"CodePage437BytesAreStoredAsTyped", Text({}), Keys({"\xb0\xb1\xb2\x82"}), Text({"\xb0\xb1\xb2\x82"}), 1,
                5},
        KeyCase{"LoadedControlBytesAreKept",
                Text({"\x01\t\x1b"
                      "abc"}),
                Keys({key::kEnd, "d"}),
                Text({"\x01\t\x1b"
                      "abcd"}),
                1, 8},
        KeyCase{"BackspaceDeletesLeftOfTheCursor", Text({"abcd"}), Keys({key::kEnd, key::kBackspace}), Text({"abc"}), 1,
                4},
        KeyCase{"BackspaceAtLine1Column1DoesNothing", Text({"abcd"}), Keys({key::kBackspace}), Text({"abcd"}), 1, 1},
        KeyCase{"BackspaceAtColumn1JoinsBehindASpace", Text({"Fast tool ", "for DOS"}),
                Keys({key::kDown, key::kBackspace}), Text({"Fast tool for DOS"}), 1, 11},
        KeyCase{"BackspaceAtColumn1KeepsWordsApartBehindANonSpace", Text({"Fast tool", "for DOS"}),
                Keys({key::kDown, key::kBackspace}), Text({"Fast tool", "for DOS"}), 1, 10},
        KeyCase{"BackspaceBelowTheSeparatorJoinsBehindASpace", Text({"Alpha ", "", "Beta"}),
                Keys({Times(key::kDown, 2), key::kBackspace}), Text({"Alpha Beta"}), 1, 7},
        KeyCase{"BackspaceBelowTheSeparatorKeepsTheLinesBehindANonSpace", Text({"Alpha", "", "Beta"}),
                Keys({Times(key::kDown, 2), key::kBackspace}), Text({"Alpha", "Beta"}), 1, 6},
        KeyCase{"DelDeletesUnderTheCursor", Text({"abc"}), Keys({key::kDel}), Text({"bc"}), 1, 1},
        KeyCase{"DelPastTheEndPullsTheNextLineUpBehindASpace", Text({"Fast tool ", "for DOS"}),
                Keys({key::kEnd, key::kDel}), Text({"Fast tool for DOS"}), 1, 11},
        KeyCase{"DelLetsTheLinesFirstWordMoveUp", Text({kForty, "abcdef gh"}), Keys({key::kDown, key::kDel, key::kDel}),
                Text({kForty + "cdef ", "gh"}), 1, 41},
        KeyCase{"DelOnAnEmptyLineRemovesItAndReWrapsFromAbove", Text({"A ", "", "B"}), Keys({key::kDown, key::kDel}),
                Text({"A B"}), 1, 3},
        KeyCase{"DelOnAnEmptyLineBelowANonSpaceJustRemovesIt", Text({"A", "", "B"}), Keys({key::kDown, key::kDel}),
                Text({"A", "B"}), 1, 2},
        KeyCase{"DelOnAnEmptyLineOnTheViewsTopRowStays", Text({"x", "", "B"}),
                Keys({key::kCtrlPgDn, Times(key::kUp, 8), key::kDel}), Text({"x", "B"}), 2, 1},
        KeyCase{"DelOnAnEmptyLine1DoesNothing", Text({"", "B"}), Keys({key::kDel}), Text({"", "B"}), 1, 1},
        KeyCase{"EnterInTheMiddleOfLine1", Text({"Alpha beta gamma ", "delta"}),
                Keys({Times(key::kRight, 6), key::kEnter}), Text({"Alpha ", "", "beta gamma delta"}), 3, 1},
        KeyCase{"EnterBeforeAnotherBlockKeepsItsWordsBehindANonSpace", Text({"One two", "", "Three four"}),
                Keys({Times(key::kRight, 4), key::kEnter}), Text({"One ", "", "two", "Three four"}), 3, 1},
        KeyCase{"EnterBeforeAnotherBlockPullsItsWordsBehindASpace", Text({"One two ", "", "Three four"}),
                Keys({Times(key::kRight, 4), key::kEnter}), Text({"One ", "", "two Three four"}), 3, 1},
        KeyCase{"EnterOnLine8PushesLine10Out", kNumbered, Keys({Times(key::kDown, 7), key::kEnd, key::kEnter}),
                Text({"1", "2", "3", "4", "5", "6", "7", "8", "", "9"}), 10, 1},
        KeyCase{"EnterOnLine9IsIgnored", kNumbered, Keys({Times(key::kDown, 8), key::kEnter}), kNumbered, 9, 1},
        KeyCase{"EnterOnLine10IsIgnored", kNumbered, Keys({Times(key::kDown, 9), key::kEnter}), kNumbered, 10, 1}),
    testing_support::CaseName());

const Lines kNavigation =
    Text({"Line one", "Second line here", "3", "", "Fifth", "6", "7", "8", "9", "The tenth line"});

struct MoveCase {
  const char* name;
  std::vector<int> keys;
  int line, col, top;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class FieldMoveTest : public FieldTest, public ::testing::WithParamInterface<MoveCase> {};

// Moving off a line stores its buffer, so the text is compared as well: without typing, the lines
// must come back unchanged.
TEST_P(FieldMoveTest, MovesTheCursorAndTheView) {
  const MoveCase& c = GetParam();
  Open(kNavigation);
  Press(c.keys);
  EXPECT_EQ(field.cursor_line(), c.line);
  EXPECT_EQ(field.cursor_column(), c.col);
  EXPECT_EQ(field.view_top(), c.top);
  EXPECT_EQ(lines, kNavigation);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldMoveTest,
    ::testing::Values(
        MoveCase{"RightPastTheEndGoesToTheNextLine", Keys({key::kEnd, key::kRight}), 2, 1, 1},
        MoveCase{"RightStopsAtTheEndOfLine10", Keys({key::kCtrlPgDn, key::kEnd, key::kRight}), 10, 15, 2},
        MoveCase{"LeftAtColumn1GoesPastTheEndOfTheLineAbove", Keys({key::kDown, key::kLeft}), 1, 9, 1},
        MoveCase{"LeftOnLine1Column1StaysPut", Keys({key::kLeft}), 1, 1, 1},
        MoveCase{"HomeAndEnd", Keys({key::kDown, key::kEnd, key::kHome, key::kRight}), 2, 2, 1},
        MoveCase{"UpAndDownClampToShorterLines", Keys({key::kDown, key::kEnd, key::kDown, key::kUp}), 2, 2, 1},
        MoveCase{"DownScrollsAtTheBottomRow", Keys({Times(key::kDown, 9)}), 10, 1, 2},
        MoveCase{"UpScrollsAtTheTopRow", Keys({key::kCtrlPgDn, Times(key::kUp, 9)}), 1, 1, 1},
        MoveCase{"PgDnFromTheStartPutsLine10OnTop", Keys({key::kPgDn}), 10, 1, 10},
        MoveCase{"PgDnWithoutLinesAfterTheViewGoesToItsLastLine",
                 Keys({key::kCtrlPgDn, Times(key::kUp, 3), key::kPgDn}), 10, 1, 2},
        MoveCase{"PgUpFromTheFirstViewGoesToLine1KeepingTheColumn", Keys({key::kDown, key::kEnd, key::kPgUp}), 1, 9, 1},
        MoveCase{"PgUpMovesTheViewAndKeepsTheRow", Keys({key::kCtrlPgDn, key::kPgUp}), 9, 1, 1},
        MoveCase{"CtrlPgUpGoesHome", Keys({Times(key::kDown, 9), key::kEnd, key::kCtrlPgUp}), 1, 1, 1},
        MoveCase{"CtrlPgDnPutsLine10OnTheBottomRow", Keys({key::kEnd, key::kCtrlPgDn}), 10, 9, 2},
        MoveCase{"CtrlPgDnBelowTheFirstViewActsAsPgDn", Keys({key::kPgDn, key::kCtrlPgDn}), 10, 1, 10}),
    testing_support::CaseName());

// Here col and row are screen cells, while line, cursor_col and top count within the text.
struct ClickCase {
  const char* name;
  std::vector<int> keys;  // before the click
  int col, row;
  int line, cursor_col, top;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class FieldClickTest : public FieldTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(FieldClickTest, MovesTheCursorAndTheView) {
  const ClickCase& c = GetParam();
  Open(kNavigation);
  Press(c.keys);
  field.Click(key::kLeftButton, c.col, c.row);
  EXPECT_EQ(field.cursor_line(), c.line);
  EXPECT_EQ(field.cursor_column(), c.cursor_col);
  EXPECT_EQ(field.view_top(), c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldClickTest,
    ::testing::Values(ClickCase{"InTheText", {}, 20, 10, 2, 3, 1}, ClickCase{"BeyondTheLineEnd", {}, 60, 9, 1, 9, 1},
                      ClickCase{"OnABlankRowBelowLine10", Keys({key::kPgDn}), 20, 12, 10, 1, 10},
                      ClickCase{"UpArrow", Keys({key::kDown, key::kRight}), 63, 9, 1, 2, 1},
                      ClickCase{"DownArrow", Keys({key::kRight}), 63, 17, 2, 2, 1},
                      ClickCase{"TrackNextToTheUpArrow", Keys({key::kPgDn, key::kEnd}), 63, 10, 1, 1, 1},
                      ClickCase{"TrackNextToTheDownArrow", {}, 63, 16, 10, 1, 2},
                      ClickCase{"TrackInTheMiddle", Keys({key::kEnd}), 63, 13, 5, 1, 5}),
    testing_support::CaseName());

// Overwrite mode turns Fast into Slow in the buffer; the bound string changes only with the Down
// key.
TEST_F(FieldTest, TypingStaysInTheBufferUntilTheCursorLeavesTheLine) {
  Open(Text({"Fast tool", "for DOS"}));
  Press(Keys({"Slow"}));
  EXPECT_EQ(field.edit_buffer(), "Slow tool");
  EXPECT_EQ(lines[0], "Fast tool");
  Press(Keys({key::kDown}));
  EXPECT_EQ(lines[0], "Slow tool");
}

TEST_F(FieldTest, PagingThatLeavesTheCursorOnItsLineStoresNothing) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int line;
  } cases[] = {
      {"PgUp on line 1", Keys({"X", key::kPgUp}), 1},
      {"Ctrl+PgUp on line 1", Keys({"X", key::kCtrlPgUp}), 1},
      {"PgDn on the last line in view", Keys({key::kCtrlPgDn, "X", key::kPgDn}), 10},
      {"Ctrl+PgDn on the last line in view", Keys({key::kPgDn, "X", key::kCtrlPgDn}), 10},
  };
  for (const Case& c : cases) {
    Open(kNumbered);
    Press(c.keys);
    EXPECT_EQ(field.cursor_line(), c.line) << c.name;
    EXPECT_EQ(field.edit_buffer().substr(0, 1), "X") << c.name;
    EXPECT_EQ(lines, kNumbered) << c.name;
  }
}

TEST_F(FieldTest, ForeignCharacterBeepsAndTypesNothing) {
  Open(Text({"abc"}));
  Press(Keys({key::kForeign}));
  EXPECT_EQ(backend.bells(), 1);
  EXPECT_EQ(field.edit_buffer(), "abc");
  EXPECT_EQ(field.cursor_column(), 1);
}

// The field starts in overwrite mode, shown as an underline; the first Ins brings the half block,
// the second brings the underline back.
TEST_F(FieldTest, InsToggleSetsTheCursorShape) {
  Open(Text({"abc"}));
  Press(Keys({key::kIns}));
  EXPECT_TRUE(field.insert_mode());
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::HalfBlock);
  Press(Keys({key::kIns}));
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::Underline);
}

TEST_F(FieldTest, RewrapAllWritesIntoTheLinesAndTheBuffer) {
  lines = Text({"Fast tool ", "for DOS", "", "Fast tool", "for DOS"});
  field.Bind(lines.data(), 10, 45);
  field.RewrapAll();
  EXPECT_EQ(lines, Text({"Fast tool for DOS", "", "Fast tool", "for DOS"}));
  EXPECT_EQ(field.edit_buffer(), "Fast tool for DOS");
}

// The frame covers columns 17 to 64 (17 + 48 - 1) and rows 8 to 18 (8 + 11 - 1). With focus it
// uses the double-line characters of code page 437, and the scroll bar is drawn.
TEST_F(FieldTest, FocusedLook) {
  Open(Text({"Fast tool", "\x01\xb0"}));
  const ui::CellScreen& s = ui::Screen();
  EXPECT_EQ(s.at(17, 8).ch, 201);
  EXPECT_EQ(s.at(64, 8).ch, 187);
  EXPECT_EQ(s.at(17, 18).ch, 200);
  EXPECT_EQ(s.at(64, 18).ch, 188);
  EXPECT_EQ(s.at(40, 8).ch, 205);
  EXPECT_EQ(s.at(17, 12).ch, 186);
  EXPECT_TRUE(Shows(s, AttrBlock(17, 8, 64, 8, 79)));
  EXPECT_TRUE(Shows(s, AttrBlock(17, 18, 64, 18, 79)));
  EXPECT_TRUE(Shows(s, AttrBlock(17, 9, 17, 17, 79)));
  EXPECT_TRUE(Shows(s, AttrBlock(64, 9, 64, 17, 79)));
  EXPECT_EQ(RowText(s, 9, 18, 62), "Fast tool" + Repeat(' ', 36));
  // A control byte takes one cell like a letter and is drawn as itself, so two bytes leave 43
  // blanks of the 45.
  EXPECT_EQ(RowText(s, 10, 18, 62), "\x01\xb0" + Repeat(' ', 43));
  EXPECT_TRUE(Shows(s, CharBlock(18, 11, 62, 17, ' ')));
  EXPECT_TRUE(Shows(s, AttrBlock(18, 9, 63, 17, 31)));
  EXPECT_EQ(RowText(s, 9, 63, 63), "\x18");
  EXPECT_EQ(std::string(1, static_cast<char>(s.at(63, 10).ch)), "\x08");
  EXPECT_TRUE(Shows(s, CharBlock(63, 11, 63, 16, 176)));
  EXPECT_EQ(s.at(63, 17).ch, 25);
  EXPECT_EQ(ui::Cursor().col, 18);
  EXPECT_EQ(ui::Cursor().row, 9);
}

TEST_F(FieldTest, UnfocusedLook) {
  Open(Text({"Fast tool"}));
  field.Draw(false);
  const ui::CellScreen& s = ui::Screen();
  EXPECT_EQ(s.at(17, 8).ch, 218);
  EXPECT_EQ(s.at(64, 18).ch, 217);
  EXPECT_EQ(s.at(40, 18).ch, 196);
  EXPECT_EQ(s.at(64, 12).ch, 179);
  EXPECT_TRUE(Shows(s, AttrBlock(17, 8, 64, 8, 78)));
  EXPECT_TRUE(Shows(s, AttrBlock(17, 18, 64, 18, 78)));
  EXPECT_TRUE(Shows(s, AttrBlock(18, 9, 63, 17, 48)));
  // One column more than the text, 46 cells, to take in the bar, which is blank without focus: 9
  // characters and 37 blanks.
  EXPECT_EQ(RowText(s, 9, 18, 63), "Fast tool" + Repeat(' ', 37));
  EXPECT_TRUE(Shows(s, CharBlock(63, 9, 63, 17, ' ')));
}

TEST_F(FieldTest, ScrollMarkStandsOnCellLineTimesSevenDivTen) {
  // Track rows 10 to 16; the mark row for lines 1 to 10.
  const int mark_row[] = {10, 11, 12, 12, 13, 14, 14, 15, 16, 16};
  Open(kNavigation);
  for (int line = 1; line <= 10; ++line) {
    if (line > 1) Press(Keys({key::kDown}));
    const ui::CellScreen& s = ui::Screen();
    for (int row = 10; row <= 16; ++row)
      EXPECT_EQ(s.at(63, row).ch, row == mark_row[line - 1] ? 8 : 176) << "line " << line << " row " << row;
  }
}

TEST_F(FieldTest, CursorFollowsTheEditPositionOnScreen) {
  Open(kNavigation);
  Press(Keys({key::kDown, Times(key::kRight, 3)}));
  EXPECT_EQ(ui::Cursor().col, 21);
  EXPECT_EQ(ui::Cursor().row, 10);
  Press(Keys({key::kCtrlPgDn, key::kEnd}));
  EXPECT_EQ(ui::Cursor().col, 32);
  EXPECT_EQ(ui::Cursor().row, 17);
  EXPECT_EQ(RowText(ui::Screen(), 17, 18, 31), "The tenth line");
}

// The label ends at column 30 - 2 = 28: Text fills columns 25 to 28, and 29 stays blank.
TEST_F(FieldTest, LabelEndsTwoColumnsLeftOfTheField) {
  talvo::DescriptionField labelled(30, 8, 20, 5, "Text");
  lines = Text({});
  labelled.Bind(lines.data(), 10, 45);
  labelled.Draw(false);
  EXPECT_EQ(RowText(ui::Screen(), 8, 25, 29), "Text ");
}

}  // namespace
