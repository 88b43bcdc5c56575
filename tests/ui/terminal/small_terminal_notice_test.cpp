#include <gtest/gtest.h>

#include "ui/terminal/small_terminal_notice.h"

namespace {

using ui::terminal::SmallTerminalNotice;

TEST(SmallTerminalNoticeTest, CentredInAWideEnoughTerminal) {
  auto lines = SmallTerminalNotice(79, 24);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].text, "TALVO needs at least 80 columns and 25 rows.");
  EXPECT_EQ(lines[1].col, (79 - 44) / 2);
  EXPECT_EQ(lines[0].row, (24 - 3) / 2);
  EXPECT_EQ(lines[2].text, "(now 79 x 24)");
}

TEST(SmallTerminalNoticeTest, WrapsToNarrowTerminalsAndFitsLowOnes) {
  for (int width : {10, 20, 30}) {
    for (int height : {1, 2, 5, 10}) {
      auto lines = SmallTerminalNotice(width, height);
      ASSERT_FALSE(lines.empty());
      EXPECT_LE(static_cast<int>(lines.size()), height);
      for (const auto& line : lines) {
        EXPECT_GE(line.col, 0);
        EXPECT_LE(line.col + static_cast<int>(line.text.size()), width);
        EXPECT_LT(line.row, height);
      }
    }
  }
  auto lines = SmallTerminalNotice(20, 10);
  std::string all;
  for (const auto& line : lines) all += line.text + " ";
  EXPECT_EQ(all, "The terminal is too small. TALVO needs at least 80 columns and 25 rows. (now 20 x 10) ");
}

}  // namespace
