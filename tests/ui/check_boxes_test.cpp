#include "ui/check_boxes.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/keys.h"

namespace {

using testing_support::Attrs;
using testing_support::HeadlessTest;
using testing_support::RowAttrs;
using testing_support::RowText;
namespace key = ui::key;

// Two boxes at (5,3) in a 20-column group three rows high, and a button below.
class CheckBoxesTest : public HeadlessTest {
 protected:
  CheckBoxesTest() : boxes(5, 3, 20, 3), button(5, 8, " ~O~K ", ui::FormResult::Finished, 'O') {
    ui::Look().check = {.normal = 23, .hot_normal = 30, .focus = 0, .hot_focus = 31};
    boxes.Add("~A~lpha", 'A', true);
    boxes.Add("~B~eta", 'B', false);
    form.Add(&keys);
    form.Add(&boxes);
    form.Add(&button);
    ui::Screen().Fill(1, 1, 40, 12, ' ', 30);
  }

  ui::FormResult Run() {
    ui::FormResult result = ui::FormResult::None;
    RunScript([&] { result = form.Run(); });
    return result;
  }
  std::string States() const { return std::string{boxes.on(0) ? 'X' : '-', boxes.on(1) ? 'X' : '-'}; }

  ui::ControlKeys keys;
  ui::CheckBoxes boxes;
  ui::Button button;
  ui::Form form;
};

TEST_F(CheckBoxesTest, DrawsMarksLabelsAndColours) {
  backend.Snapshot().Key(key::kDown).Snapshot().Key(key::kTab).Snapshot().Key(key::kEsc);
  EXPECT_EQ(Run(), ui::FormResult::Escaped);
  ASSERT_EQ(backend.snapshots().size(), 3u);
  const auto& first = backend.snapshots()[0];
  EXPECT_EQ(RowText(first.screen, 3, 5, 24), "[X] Alpha           ");
  EXPECT_EQ(RowText(first.screen, 4, 5, 24), "[ ] Beta            ");
  // The current box is written over the colours on screen, its hot letter in 31.
  std::vector<std::uint8_t> lit = Attrs(20, 30);
  lit[4] = 31;
  EXPECT_EQ(RowAttrs(first.screen, 3, 5, 24), lit);
  std::vector<std::uint8_t> normal = Attrs(20, 23);
  normal[4] = 30;
  EXPECT_EQ(RowAttrs(first.screen, 4, 5, 24), normal);
  EXPECT_EQ(first.cursor.col, 6);
  EXPECT_EQ(first.cursor.row, 3);
  EXPECT_EQ(RowText(first.screen, 5, 5, 24), std::string(20, ' '));  // empty third row untouched

  const auto& moved = backend.snapshots()[1];
  EXPECT_EQ(RowAttrs(moved.screen, 3, 5, 24), normal);
  std::vector<std::uint8_t> lit_over_normal = normal;
  lit_over_normal[4] = 31;
  EXPECT_EQ(RowAttrs(moved.screen, 4, 5, 24), lit_over_normal);
  EXPECT_EQ(moved.cursor.row, 4);

  const auto& left = backend.snapshots()[2];
  EXPECT_EQ(RowAttrs(left.screen, 3, 5, 24), normal);
  EXPECT_EQ(RowAttrs(left.screen, 4, 5, 24), normal);
}

TEST_F(CheckBoxesTest, ASetFocusColourPaintsTheCurrentBox) {
  ui::Look().check.focus = 112;
  backend.Snapshot().Key(key::kEsc);
  Run();
  std::vector<std::uint8_t> lit = Attrs(20, 112);
  lit[4] = 31;
  EXPECT_EQ(RowAttrs(backend.snapshots()[0].screen, 3, 5, 24), lit);
}

TEST_F(CheckBoxesTest, KeysAndClicks) {
  struct Case {
    const char* what;
    std::function<void(ui::HeadlessBackend&)> script;
    std::string states;
    int current;
    bool boxes_focused;
  };
  const Case cases[] = {
      {"Space toggles the current box", [](auto& b) { b.Key(key::kSpace); }, "--", 0, true},
      {"Down then Space",
       [](auto& b) {
         b.Keys({key::kDown, key::kSpace});
       },
       "XX", 1, true},
      {"Down wraps",
       [](auto& b) {
         b.Keys({key::kDown, key::kDown});
       },
       "X-", 0, true},
      {"Up wraps", [](auto& b) { b.Key(key::kUp); }, "X-", 1, true},
      {"Enter goes to the next item", [](auto& b) { b.Key(key::kEnter); }, "X-", 0, false},
      {"hot letter", [](auto& b) { b.Key('B'); }, "XX", 1, true},
      {"lower-case hot letter from the button",
       [](auto& b) {
         b.Keys({key::kTab, 'b'});
       },
       "XX", 1, true},
      {"click on a box row", [](auto& b) { b.Click(20, 4); }, "XX", 1, true},
      {"click from the button", [](auto& b) { b.Key(key::kTab).Click(5, 3); }, "--", 0, true},
      {"click on the empty row", [](auto& b) { b.Key(key::kTab).Click(7, 5); }, "X-", 0, true},
      {"click beside the group", [](auto& b) { b.Click(25, 4); }, "X-", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::CheckBoxes fresh(5, 3, 20, 3);
    fresh.Add("~A~lpha", 'A', true);
    fresh.Add("~B~eta", 'B', false);
    ui::Form f;
    f.Add(&keys);
    f.Add(&fresh);
    f.Add(&button);
    backend = ui::HeadlessBackend();
    c.script(backend);
    RunScript([&] { f.Run(); });
    EXPECT_EQ(std::string({fresh.on(0) ? 'X' : '-', fresh.on(1) ? 'X' : '-'}), c.states);
    EXPECT_EQ(fresh.current(), c.current);
    EXPECT_EQ(f.focused() == &fresh, c.boxes_focused);
  }
}

TEST_F(CheckBoxesTest, HotLetterRedrawsTheGroupWhenItHasTheFocus) {
  backend.Key('b').Snapshot().Key(key::kEsc);
  Run();
  EXPECT_EQ(RowText(backend.snapshots()[0].screen, 4, 5, 8), "[X] ");
  EXPECT_EQ(backend.snapshots()[0].cursor.row, 4);
  EXPECT_EQ(States(), "XX");
}

}  // namespace
