#include "help/instructions_viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "help/instruction_lines.h"
#include "support/headless_fixture.h"
#include "support/screen_matcher.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/toolkit.h"

namespace {

using testing_support::Attrs;
using testing_support::Cells;
using testing_support::HeadlessTest;
using testing_support::RowText;
using testing_support::Shows;
using ui::CellScreen;
using ui::HeadlessBackend;
namespace key = ui::key;

using Script = std::function<void(HeadlessBackend&)>;

Script Repeat(int code, int times) {
  return [=](HeadlessBackend& b) {
    for (int i = 0; i < times; ++i) b.Key(code);
  };
}

Script Keys(std::vector<int> codes) {
  return [=](HeadlessBackend& b) {
    for (int code : codes) b.Key(code);
  };
}

Script ClickAt(int col, int row) {
  return [=](HeadlessBackend& b) { b.Click(col, row); };
}

Script Then(Script first, Script second) {
  return [=](HeadlessBackend& b) {
    first(b);
    second(b);
  };
}

constexpr int kWindowWidth = 69;   // columns 6 to 74 when unmoved
constexpr int kWindowHeight = 22;  // rows 2 to 23 when unmoved
constexpr int kTextRows = 20;
constexpr int kTextColumns = 67;
constexpr char kShade = '\xB0';
const std::string kTitle = "TALVO Version 1.12S Instructions";

struct Place {
  int col1 = 6;
  int row1 = 2;
  int col2() const { return col1 + kWindowWidth - 1; }
  int row2() const { return row1 + kWindowHeight - 1; }
  bool Covers(int col, int row) const { return col >= col1 && col <= col2() && row >= row1 && row <= row2(); }
  bool Shadows(int col, int row) const {
    bool right = (col == col2() + 1 || col == col2() + 2) && row > row1 && row <= row2() + 1;
    bool below = row == row2() + 1 && col >= col1 + 2 && col <= col2() + 2;
    return right || below;
  }
};

::testing::AssertionResult AllShaded(const CellScreen& s) {
  return Shows(s, testing_support::Block(1, 1, ui::kColumns, ui::kRows, 176, 15));
}

// Frame, title, close icon and shadow of the window at `at`, the shaded screen around.
void ExpectWindowFrame(const CellScreen& s, Place at) {
  std::string top = "\xC9\xCD[\xFE]" + std::string(13, '\xCD') + kTitle + std::string(18, '\xCD') + "\xBB";
  std::vector<std::uint8_t> top_attrs(kWindowWidth, 23);
  top_attrs[3] = 30;
  for (std::size_t i = 18; i < 18 + 32; ++i) top_attrs[i] = 31;
  EXPECT_TRUE(Shows(s, Cells(at.col1, at.row1, top, top_attrs)));
  EXPECT_TRUE(Shows(s, Cells(at.col1, at.row2(), "\xC8" + std::string(67, '\xCD') + "\xBC", Attrs(kWindowWidth, 23))));
  for (int row = at.row1 + 1; row < at.row2(); ++row) {
    EXPECT_EQ(s.at(at.col1, row), (ui::Cell{186, 23})) << "left frame, row " << row;
  }
  for (int row = 1; row <= ui::kRows; ++row)
    for (int col = 1; col <= ui::kColumns; ++col) {
      if (at.Covers(col, row)) continue;
      ui::Cell expected{176, static_cast<std::uint8_t>(at.Shadows(col, row) ? 7 : 15)};
      EXPECT_EQ(s.at(col, row), expected) << "cell " << col << "," << row;
    }
}

std::string ExpectedRow(int line) {
  static const auto lines = talvo::BuildInstructionLines();
  if (line > talvo::kInstructionLineCount) return std::string(kTextColumns, ' ');
  return lines[static_cast<std::size_t>(line - 1)] + "  ";
}

// The 20 text rows from line `top` on, and the scroll bar with its thumb on thumb_row.
void ExpectText(const CellScreen& s, int top, int thumb_row, Place at = {}) {
  testing_support::ExpectedCells text{at.col1 + 1, at.row1 + 1, {}, {}};
  for (int i = 0; i < kTextRows; ++i) {
    text.text.push_back(ExpectedRow(top + i));
    text.attrs.push_back(Attrs(kTextColumns, 27));
  }
  EXPECT_TRUE(Shows(s, text));
  std::string bar = "\x18" + std::string(18, kShade) + "\x19";
  bar[static_cast<std::size_t>(thumb_row - at.row1 - 1)] = '\x08';
  std::string column;
  for (int row = at.row1 + 1; row < at.row2(); ++row) column.push_back(static_cast<char>(s.at(at.col2(), row).ch));
  EXPECT_EQ(column, bar);
  EXPECT_TRUE(Shows(s, testing_support::AttrBlock(at.col2(), at.row1 + 1, at.col2(), at.row2() - 1, 23)));
}

class InstructionsViewerTest : public HeadlessTest {
 protected:
  bool RunViewer() {
    return RunScript([] { talvo::InstructionsViewer(); });
  }

  // The screen after the script, then Esc closes the viewer.
  const CellScreen& ScreenAfter(const Script& script) {
    script(backend);
    backend.Snapshot().Key(key::kEsc);
    EXPECT_TRUE(RunViewer());
    return backend.snapshots().back().screen;
  }
};

TEST_F(InstructionsViewerTest, OpensOnLineOneOverTheShadedScreen) {
  backend.Snapshot().Key(key::kEsc);
  ASSERT_TRUE(RunViewer());
  const auto& frame = backend.snapshots().at(0);
  ExpectWindowFrame(frame.screen, {});
  ExpectText(frame.screen, 1, 4);
  EXPECT_EQ(frame.cursor.shape, ui::CursorShape::Hidden);
}

TEST_F(InstructionsViewerTest, KeysAndClicksScroll) {
  struct Case {
    const char* name;
    Script script;
    int top;
    int thumb_row;
  } cases[] = {
      {"47 x Down", Repeat(key::kDown, 47), 48, 21},
      {"48 x Down", Repeat(key::kDown, 48), 48, 21},
      {"2 x Down", Repeat(key::kDown, 2), 3, 5},
      {"15 x Down", Repeat(key::kDown, 15), 16, 10},
      {"Up on line 1", Keys({key::kUp}), 1, 4},
      {"PgDn", Keys({key::kPgDn}), 21, 11},
      {"2 x PgDn", Repeat(key::kPgDn, 2), 41, 19},
      {"3 x PgDn", Repeat(key::kPgDn, 3), 41, 19},
      {"2 x PgDn, PgUp", Keys({key::kPgDn, key::kPgDn, key::kPgUp}), 21, 11},
      {"PgDn, Down, 2 x PgUp", Keys({key::kPgDn, key::kDown, key::kPgUp, key::kPgUp}), 1, 4},
      {"Ctrl+PgDn", Keys({key::kCtrlPgDn}), 29, 14},
      {"2 x Ctrl+PgDn", Repeat(key::kCtrlPgDn, 2), 29, 14},
      {"2 x PgDn, Ctrl+PgDn", Keys({key::kPgDn, key::kPgDn, key::kCtrlPgDn}), 29, 14},
      {"Ctrl+PgDn, Ctrl+PgUp", Keys({key::kCtrlPgDn, key::kCtrlPgUp}), 1, 4},
      {"PgDn, Home End Left Right", Keys({key::kPgDn, key::kHome, key::kEnd, key::kLeft, key::kRight}), 21, 11},
      {"other keys", Keys({key::kEnter, 'a', key::kF1, key::kF5, key::kTab}), 1, 4},
      {"bar row 13", ClickAt(74, 13), 26, 13},
      {"bar row 21", ClickAt(74, 21), 48, 21},
      {"PgDn, bar row 4", Then(Keys({key::kPgDn}), ClickAt(74, 4)), 1, 4},
      {"bar row 5", ClickAt(74, 5), 5, 5},
      {"3 x down arrow", Then(ClickAt(74, 22), Then(ClickAt(74, 22), ClickAt(74, 22))), 4, 5},
      {"PgDn, up arrow", Then(Keys({key::kPgDn}), ClickAt(74, 3)), 20, 11},
      {"up arrow on line 1", ClickAt(74, 3), 1, 4},
      {"click on the text", ClickAt(30, 10), 1, 4},
      {"PgDn, clicks on the close icon's brackets", Then(Keys({key::kPgDn}), Then(ClickAt(8, 2), ClickAt(10, 2))), 21,
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectText(ScreenAfter(c.script), c.top, c.thumb_row);
  }
}

TEST_F(InstructionsViewerTest, ClosingGivesTheShadedScreenBack) {
  struct Case {
    const char* name;
    Script script;
  } cases[] = {
      {"Esc", Keys({key::kEsc})},
      {"F10", Keys({key::kF10})},
      {"close icon", ClickAt(9, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::SetCursorShape(ui::CursorShape::HalfBlock);
    ui::HidePointer();
    c.script(backend);
    ASSERT_TRUE(RunViewer());
    EXPECT_TRUE(AllShaded(ui::Screen()));
    EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::HalfBlock);
    EXPECT_FALSE(ui::Pointer().visible);
  }
}

// Keys read by a menu and a form after the viewer; returns the number of events read.
int RunOtherScreens(HeadlessBackend& b) {
  ui::Menu menu;
  menu.AddItem(" ~O~ne ", 'O', "");
  menu.AddItem(" ~T~wo ", 'T', "");
  b.Keys({key::kDown, key::kUp}).Click(4, 3);
  menu.Run();
  menu.Dispose();
  ui::ControlKeys control;
  ui::Form form;
  form.Add(&control);
  b.Keys({'x', key::kEsc});
  form.Run();
  return 6;  // down, up, press and release in the menu, two keys in the form
}

TEST_F(InstructionsViewerTest, EveryKeyClicksOnAnyScreenOnceOpened) {
  using Event = ui::SoundEvent;
  const Event click{Event::Kind::Click, 1000, 5};
  const Event typematic{Event::Kind::Typematic, 0, 0};
  int events = 0;
  ASSERT_TRUE(RunScript([&] { events = RunOtherScreens(backend); }));
  EXPECT_TRUE(backend.sounds().empty()) << "no click before the instructions";

  backend.Keys({key::kDown, key::kEsc});
  ASSERT_TRUE(RunViewer());
  EXPECT_EQ(backend.sounds(), (std::vector<Event>{typematic, click, click}));

  backend.ClearSounds();
  ASSERT_TRUE(RunScript([&] { events = RunOtherScreens(backend); }));
  EXPECT_EQ(backend.sounds(), std::vector<Event>(static_cast<std::size_t>(events), click));

  backend.ClearSounds();
  backend.Key(key::kF10);
  ASSERT_TRUE(RunViewer());
  EXPECT_EQ(backend.sounds(), (std::vector<Event>{typematic, click}));
}

TEST_F(InstructionsViewerTest, WindowMovesAndTheViewerGoesOn) {
  struct Case {
    const char* name;
    Script script;
    Place place;
  } cases[] = {
      {"keys", Keys({key::kCtrlF5, key::kRight, key::kRight, key::kRight, key::kDown, key::kEnter}), {9, 3}},
      {"drag of the top border",
       [](HeadlessBackend& b) { b.Press(30, 2).Drag(31, 2).Drag(33, 3).Release(33, 3); },
       {9, 3}},
      {"keys into the corner, Esc",
       Then(Keys({key::kCtrlF5}), Then(Repeat(key::kLeft, 10), Then(Repeat(key::kUp, 5), Keys({key::kEsc})))),
       {1, 1}},
      {"keys against the far edges",
       Then(Keys({key::kCtrlF5}), Then(Repeat(key::kRight, 20), Then(Repeat(key::kDown, 10), Keys({key::kEnter})))),
       {12, 4}},
      {"drag off the screen", [](HeadlessBackend& b) { b.Press(40, 2).Drag(79, 25).Release(79, 25); }, {12, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Place at = c.place;
    std::size_t first = backend.snapshots().size();
    c.script(backend);
    backend.Snapshot().Key(key::kPgDn).Snapshot().Click(at.col1 + 3, at.row1);
    ASSERT_TRUE(RunViewer());
    ASSERT_EQ(backend.snapshots().size(), first + 2);
    const CellScreen& moved = backend.snapshots()[first].screen;
    ExpectWindowFrame(moved, at);
    ExpectText(moved, 1, at.row1 + 2, at);
    ExpectText(backend.snapshots()[first + 1].screen, 21, at.row1 + 9, at);
    EXPECT_TRUE(AllShaded(ui::Screen()));
  }
}

TEST_F(InstructionsViewerTest, BarAndIconsFollowTheMovedWindow) {
  // Moved two columns left: the bar in column 72, the close icon in column 7, and
  // column 9 is plain top border.
  backend.Keys({key::kCtrlF5, key::kLeft, key::kLeft, key::kEnter}).Click(72, 13).Snapshot();
  backend.Click(9, 2).Snapshot().Click(7, 2);
  ASSERT_TRUE(RunViewer());
  ExpectText(backend.snapshots().at(0).screen, 26, 13, {4, 2});
  ExpectWindowFrame(backend.snapshots().at(1).screen, {4, 2});
  ExpectText(backend.snapshots().at(1).screen, 26, 13, {4, 2});
  EXPECT_TRUE(AllShaded(ui::Screen()));
}

}  // namespace
