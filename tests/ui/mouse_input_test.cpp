#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/headless_fixture.h"
#include "ui/keys.h"
#include "ui/toolkit.h"

namespace {

namespace key = ui::key;

class MouseInputTest : public testing_support::HeadlessTest {
 protected:
  // Reads every code the script gives; after the first one read, the reader uses
  // up the press's gesture when `drop` is set.
  std::vector<int> ReadAll(bool drop) {
    std::vector<int> codes;
    RunScript([&] {
      for (;;) {
        codes.push_back(ui::ReadKey());
        if (drop && codes.size() == 1) ui::DropSecondPress();
      }
    });
    return codes;
  }
};

TEST_F(MouseInputTest, SecondPressOfAUsedUpGestureIsDropped) {
  constexpr int kPress = key::kLeftButton, kRelease = key::kLeftRelease, kDouble = key::kDoubleClick;
  struct Case {
    const char* name;
    std::function<void(ui::HeadlessBackend&)> script;
    bool drop;
    std::vector<int> codes;
  } cases[] = {
      {"two presses on one cell within 400 ms",
       [](auto& b) { b.Press(5, 5).Wait(400).Press(5, 5); },
       false,
       {kPress, kDouble}},
      {"two presses 401 ms apart", [](auto& b) { b.Press(5, 5).Wait(401).Press(5, 5); }, false, {kPress, kPress}},
      {"two presses on two cells", [](auto& b) { b.Press(5, 5).Press(6, 5); }, false, {kPress, kPress}},
      {"a third press starts afresh",
       [](auto& b) { b.Press(5, 5).Press(5, 5).Press(5, 5); },
       false,
       {kPress, kDouble, kPress}},
      {"second press of a used-up gesture",
       [](auto& b) { b.Press(5, 5).Release(5, 5).Wait(100).Press(5, 5).Release(5, 5).Key('a'); },
       true,
       {kPress, kRelease, kRelease, 'a'}},
      {"a press after the dropped one starts afresh",
       [](auto& b) { b.Press(5, 5).Press(5, 5).Press(5, 5); },
       true,
       {kPress, kPress}},
      {"a press on another cell is not dropped",
       [](auto& b) { b.Press(5, 5).Press(6, 5).Press(6, 5); },
       true,
       {kPress, kPress, kDouble}},
      {"a press after 400 ms is not dropped",
       [](auto& b) { b.Press(5, 5).Wait(401).Press(5, 5); },
       true,
       {kPress, kPress}},
      {"a key in between ends the gesture",
       [](auto& b) { b.Press(5, 5).Key('a').Press(5, 5); },
       true,
       {kPress, 'a', kDouble}},
      {"drags and releases keep it",
       [](auto& b) { b.Press(5, 5).Drag(6, 5).Release(6, 5).Press(5, 5).Key('a'); },
       true,
       {kPress, key::kMouseDrag, kRelease, 'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ResetToolkit();
    backend = ui::HeadlessBackend();
    c.script(backend);
    EXPECT_EQ(ReadAll(c.drop), c.codes);
  }
}

// The dropped press was still pressed: its key click sounds like every other.
TEST_F(MouseInputTest, DroppedPressStillClicks) {
  ui::Speaker().set_key_click(true);
  backend.Press(5, 5).Release(5, 5).Press(5, 5).Release(5, 5);
  EXPECT_EQ(ReadAll(true), (std::vector<int>{key::kLeftButton, key::kLeftRelease, key::kLeftRelease}));
  EXPECT_EQ(backend.sounds(), std::vector<ui::SoundEvent>(4, {ui::SoundEvent::Kind::Click, 1000, 5}));
}

}  // namespace
