#include "ui/ticker.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"
#include "ui/keys.h"

namespace {

using testing_support::RowText;

// Keeps the ticker's row and the clock at every frame presented.
class FrameLog : public ui::HeadlessBackend {
 public:
  std::vector<std::string> rows;
  std::vector<std::uint64_t> times;
  void Present(const ui::CellScreen& screen, const ui::CursorState& cursor) override {
    rows.push_back(RowText(screen, 4, 10, 16));
    times.push_back(NowMs());
    HeadlessBackend::Present(screen, cursor);
  }
};

class TickerTest : public ::testing::Test {
 protected:
  TickerTest() {
    ui::ResetToolkit();
    ui::SetBackend(&backend);
  }
  ~TickerTest() override { ui::SetBackend(nullptr); }
  FrameLog backend;
};

TEST_F(TickerTest, TextGrowsFromItsEndOneClickEveryFiftyMilliseconds) {
  ui::Screen().FillAll(178, 15);
  ui::TickerText(12, 4, 30, "ABC");
  EXPECT_EQ(backend.rows, (std::vector<std::string>{"\xB2\xB2"
                                                    "C\xB2\xB2\xB2\xB2",
                                                    "\xB2\xB2"
                                                    "BC\xB2\xB2\xB2",
                                                    "\xB2\xB2"
                                                    "ABC\xB2\xB2"}));
  EXPECT_EQ(backend.times, (std::vector<std::uint64_t>{0, 50, 100}));
  EXPECT_EQ(backend.NowMs(), 150u);
  std::vector<ui::SoundEvent> ticks(3, {ui::SoundEvent::Kind::Tick, 500, 20});
  EXPECT_EQ(backend.sounds(), ticks);
  EXPECT_EQ(backend.bells(), 0);
  EXPECT_EQ(testing_support::RowAttrs(ui::Screen(), 4, 12, 14), testing_support::Attrs(3, 30));
}

TEST_F(TickerTest, KeysTypedMeanwhileAreReadAfterwards) {
  backend.Key('x').Key(ui::key::kEsc);
  ui::TickerText(1, 1, 15, "Hello");
  EXPECT_EQ(ui::ReadKey(), 'x');
  EXPECT_EQ(ui::ReadKey(), ui::key::kEsc);
}

}  // namespace
