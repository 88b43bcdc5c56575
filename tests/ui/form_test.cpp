#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/window.h"

namespace {

using testing_support::HeadlessTest;

// An item that records what the form asked of it.
class ProbeItem : public ui::FormItem {
 public:
  ProbeItem(int row, std::string* log, char name) : row_(row), log_(log), name_(name) {}
  void Draw(bool focused) override { log_->push_back(focused ? name_ : static_cast<char>(name_ + 32)); }
  void Enter() override { log_->push_back('>'); }
  void Leave() override { log_->push_back('<'); }
  bool Contains(int, int row) const override { return row == row_; }

 private:
  int row_;
  std::string* log_;
  char name_;
};

class FormTest : public HeadlessTest {};

TEST_F(FormTest, TabAndShiftTabWrapThroughFocusableItems) {
  std::string log;
  ui::ControlKeys keys;
  ProbeItem a(1, &log, 'A'), b(2, &log, 'B');
  ui::Form form;
  form.Add(&keys);
  form.Add(&a);
  form.Add(&b);
  backend.Keys({ui::key::kTab, ui::key::kTab, ui::key::kShiftTab, ui::key::kF10});
  ui::FormResult result = ui::FormResult::None;
  ASSERT_TRUE(RunScript([&] { result = form.Run(); }));
  EXPECT_EQ(result, ui::FormResult::Finished);
  // drawn A focused, b unfocused; enter A; Tab: leave A, a, B, enter; Tab: back to A;
  // Shift-Tab: to B; F10: B left and drawn unfocused.
  EXPECT_EQ(log, "Ab><aB><bA><aB><b");
}

TEST_F(FormTest, EscapeEndsAtOnceWithoutLeaving) {
  std::string log;
  ui::ControlKeys keys;
  ProbeItem a(1, &log, 'A');
  ui::Form form;
  form.Add(&keys);
  form.Add(&a);
  for (int code : {ui::key::kEsc, ui::key::kCloseIcon}) {
    log.clear();
    backend.Key(code);
    ui::FormResult result = ui::FormResult::None;
    ASSERT_TRUE(RunScript([&] { result = form.Run(); }));
    EXPECT_EQ(result, ui::FormResult::Escaped);
    EXPECT_EQ(log, "A>");
  }
}

TEST_F(FormTest, ClickOnAnotherItemPausesThenMovesFocus) {
  std::string log;
  ui::ControlKeys keys;
  ProbeItem a(1, &log, 'A'), b(2, &log, 'B');
  ui::Form form;
  form.Add(&keys);
  form.Add(&a);
  form.Add(&b);
  backend.Click(5, 2).Key(ui::key::kEsc);
  ASSERT_TRUE(RunScript([&] { form.Run(); }));
  EXPECT_EQ(log, "Ab><aB>");
  EXPECT_EQ(backend.NowMs(), static_cast<std::uint64_t>(ui::kFocusClickPauseMs));
}

TEST_F(FormTest, ButtonDrawsBoxInLookColoursAndFinishesByHotKeyEnterOrClick) {
  ui::Look().button = {.normal = 30, .hot_normal = 26, .focus = 12, .hot_focus = 9};
  struct Case {
    std::vector<int> keys;
    bool click;
  } cases[] = {{{'p'}, false}, {{'P'}, false}, {{ui::key::kTab, ui::key::kEnter}, false}, {{}, true}};
  for (const Case& c : cases) {
    ui::ControlKeys keys;
    ui::Button button(31, 21, "  ~P~rocess Options  ", ui::FormResult::Finished, 'P');
    ui::Form form;
    std::string ignored;
    ProbeItem dummy(1, &ignored, 'A');
    form.Add(&keys);
    form.Add(&dummy);
    form.Add(&button);
    backend.Snapshot();
    for (int k : c.keys) backend.Key(k);
    if (c.click) backend.Click(40, 22);
    ui::FormResult result = ui::FormResult::None;
    ASSERT_TRUE(RunScript([&] { result = form.Run(); }));
    EXPECT_EQ(result, ui::FormResult::Finished);
  }
  const ui::CellScreen& s = backend.snapshots()[0].screen;
  EXPECT_EQ(s.at(31, 21).ch, 218);
  EXPECT_EQ(s.at(51, 23).ch, 217);
  EXPECT_EQ(testing_support::RowText(s, 22, 32, 50), "  Process Options  ");
  EXPECT_EQ(s.at(34, 22).attr, 26);
  EXPECT_EQ(s.at(33, 22).attr, 30);
}

TEST_F(FormTest, WindowRestoresCellsShadowCursorAndPointer) {
  ui::CellScreen& s = ui::Screen();
  s.FillAll(178, 15);
  ui::CellScreen before = s;
  ui::MoveCursor(3, 4);
  ui::SetCursorShape(ui::CursorShape::HalfBlock);
  {
    ui::Window window({10, 5, 30, 12}, {.frame_style = 2,
                                        .border = 23,
                                        .body = 27,
                                        .title = 31,
                                        .icons = 30,
                                        .title_text = "Title",
                                        .close_icon = true,
                                        .shadow = true});
    window.Draw();
    EXPECT_TRUE(ui::Pointer().visible);
    EXPECT_EQ(s.at(10, 5).ch, 201);
    EXPECT_EQ(s.at(13, 5).ch, 254);
    EXPECT_EQ(s.at(31, 6).attr, 7);
    EXPECT_EQ(s.at(31, 6).ch, 178);
    EXPECT_EQ(s.at(12, 13).attr, 7);
    EXPECT_EQ(s.at(11, 13).attr, 15);
    ui::SetCursorShape(ui::CursorShape::Hidden);
    ui::MoveCursor(20, 8);
  }
  EXPECT_TRUE(s == before);
  EXPECT_FALSE(ui::Pointer().visible);
  EXPECT_EQ(ui::Cursor().shape, ui::CursorShape::HalfBlock);
  EXPECT_EQ(ui::Cursor().col, 3);
}

// A screen's look must not outlive the toolkit state it belongs to: a reset (as
// between tests) gives every colour set and the message attribute back.
TEST_F(FormTest, ResetToolkitRestoresTheWholeFormLook) {
  const ui::FormLook defaults;
  ui::FormLook& look = ui::Look();
  look.field = {.normal = 1, .focus = 2};
  look.label = {.normal = 3, .focus = 4};
  look.message = 5;
  look.button = {.normal = 6, .hot_normal = 7, .focus = 8, .hot_focus = 9};
  look.check = {.normal = 10, .hot_normal = 11, .focus = 12, .hot_focus = 13};
  ASSERT_NE(ui::Look(), defaults);
  ui::ResetToolkit();
  EXPECT_EQ(ui::Look(), defaults);
}

TEST(WindowDeathTest, WindowOffTheScreenEndsWithToolkitMessageAndCodeZero) {
  EXPECT_EXIT(ui::Window({70, 20, 81, 25}, {}), ::testing::ExitedWithCode(0),
              "^WinTOT error: Invalid window dimensions\n$");
}

}  // namespace
