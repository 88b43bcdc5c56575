#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "support/screen_matcher.h"
#include "support/talvo_tmux.h"

namespace {

using testing_support::TmuxRow;
using testing_support::TmuxSession;

// The program in tmux at 80 x 25, run by a shell that records the terminal modes
// before and after it, its exit code, and its process id.
class MainScreenTest : public testing_support::TalvoInTmux {
 protected:
  MainScreenTest() { defaults_.wait_for = "Start TALVO Version 1.12S Program"; }

  // Cleared cells keep their colours in captures.
  Options WithoutBce() const {
    Options options = defaults_;
    options.without_bce = true;
    return options;
  }

  // Characters of columns col1..col2 (from 1) of a row.
  static std::string Text(const TmuxRow& row, int col1, int col2) {
    return testing_support::CellsText(row, col1, col2);
  }
  std::string Text(int row, int col1, int col2) const { return tmux_->Cells(row, col1, col2); }

  std::string DescriptionLine() const { return Text(21, 23, 57); }
};

TEST_F(MainScreenTest, MainScreenAppears) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<TmuxRow> cells = tmux_->CaptureCells();
  std::string dark_shade_row;
  for (int i = 0; i < 80; ++i) dark_shade_row += "\u2593";
  EXPECT_EQ(Text(cells[0], 1, 80), dark_shade_row);
  EXPECT_EQ(Text(cells[10], 35, 45), " Main Menu ");
  EXPECT_EQ(Text(cells[10], 26, 27), "\u2552\u2550");
  EXPECT_EQ(Text(cells[10], 55, 55), "\u2555");
  EXPECT_EQ(Text(cells[16], 26, 27), "\u2558\u2550");
  EXPECT_EQ(Text(cells[16], 55, 55), "\u255B");
  EXPECT_EQ(Text(cells[11], 29, 52), " Start Program          ");
  EXPECT_EQ(Text(cells[14], 26, 28), "\u251C\u2500\u2500");
  EXPECT_EQ(Text(cells[20], 23, 57), " Start TALVO Version 1.12S Program ");
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "1");
  EXPECT_FALSE(tmux_->Dead());
}

TEST_F(MainScreenTest, ColoursOfTheMainScreen) {
  ASSERT_NO_FATAL_FAILURE(Start(WithoutBce()));
  std::vector<TmuxRow> cells = tmux_->CaptureCells();
  struct Expect {
    int row, col1, col2, attr;
    const char* what;
  };
  const Expect expected[] = {
      {1, 1, 80, 15, "dark shade background"},
      {11, 26, 34, 23, "menu frame"},
      {11, 35, 45, 30, "menu title"},
      {12, 29, 29, 127, "highlighted item"},
      {12, 30, 30, 30, "hot letter of the highlighted item"},
      {12, 31, 52, 127, "highlighted item"},
      {13, 30, 30, 31, "hot letter"},
      {13, 31, 52, 26, "other item"},
      {12, 56, 57, 7, "menu shadow"},
      {18, 28, 57, 7, "menu shadow"},
      {21, 23, 57, 31, "description line"},
      {20, 22, 58, 30, "description box"},
  };
  for (const Expect& e : expected) {
    const std::vector<std::uint8_t> attrs(static_cast<std::size_t>(e.col2 - e.col1 + 1),
                                          static_cast<std::uint8_t>(e.attr));
    EXPECT_TRUE(testing_support::Shows(cells, testing_support::AttrsOf(e.col1, e.row, attrs))) << e.what;
  }
}

TEST_F(MainScreenTest, KeysMoveTheHighlightInEveryForm) {
  ASSERT_NO_FATAL_FAILURE(Start());
  tmux_->SendKeys({"Down"});
  ASSERT_TRUE(tmux_->WaitFor([&] { return DescriptionLine() == "  Display Instructions for TALVO   "; }))
      << DescriptionLine();
  tmux_->SendRaw("\033[4~");  // End as tmux and the Linux console send it
  ASSERT_TRUE(tmux_->WaitFor([&] { return DescriptionLine() == " Configure TALVO for your System   "; }))
      << DescriptionLine();
  tmux_->SendRaw("\033OH");  // Home as xterm sends it
  ASSERT_TRUE(tmux_->WaitFor([&] { return DescriptionLine() == " Start TALVO Version 1.12S Program "; }))
      << DescriptionLine();
  tmux_->SendKeys({"Up"});
  ASSERT_TRUE(tmux_->WaitFor([&] { return DescriptionLine() == " Configure TALVO for your System   "; }));
  tmux_->SendKeys({"Escape"});
  tmux_->SendKeys({"Home"});
  ASSERT_TRUE(tmux_->WaitFor([&] { return DescriptionLine() == " Start TALVO Version 1.12S Program "; }));
  EXPECT_FALSE(tmux_->Dead()) << "Esc leaves the menu open";
}

TEST_F(MainScreenTest, ExitProgramEndsWithZeroAndTheTerminalAsBefore) {
  ASSERT_NO_FATAL_FAILURE(Start());
  tmux_->SendKeys({"e"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
}

TEST_F(MainScreenTest, SigtermEndsWith143AndTheTerminalAsBefore) {
  ASSERT_NO_FATAL_FAILURE(Start());
  int pid = TalvoPid();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 143);
}

TEST_F(MainScreenTest, ClickOnExitProgramEndsWithZero) {
  ASSERT_NO_FATAL_FAILURE(Start());
  tmux_->SendRaw("\033[<0;30;14M");
  ASSERT_TRUE(tmux_->WaitFor([&] { return DescriptionLine() == " Exit TALVO Version 1.12S Program  "; }))
      << "the press highlights Exit Program";
  tmux_->SendRaw("\033[<0;30;14m");
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
}

// Bytes typed into the pane that the program has not read yet.
int UnreadInput(const std::string& tty) {
  int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int count = -1;
  ioctl(fd, FIONREAD, &count);
  close(fd);
  return count;
}

TEST_F(MainScreenTest, TooSmallTerminalShowsANoticeAndTheScreenComesBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<std::string> before = tmux_->Capture();
  tmux_->Resize(70, 20);
  ASSERT_TRUE(tmux_->WaitForText("TALVO needs at least 80 columns and 25 rows.")) << Screen();
  tmux_->SendKeys({"Down"});
  std::string tty = tmux_->Format("#{pane_tty}");
  ASSERT_TRUE(tmux_->WaitFor([&] { return UnreadInput(tty) == 0; }));
  tmux_->Resize(80, 25);
  ASSERT_TRUE(tmux_->WaitFor([&] { return tmux_->Capture() == before; })) << Screen();
  tmux_->Resize(100, 30);
  ASSERT_TRUE(tmux_->WaitFor([&] {
    std::vector<TmuxRow> cells = tmux_->CaptureCells();
    for (std::size_t row = 1; row <= 30; ++row) {
      std::string left = Text(cells[row - 1], 1, 80), right = Text(cells[row - 1], 81, 100);
      if (left != (row <= 25 ? before[row - 1] : std::string(80, ' ')) || right != std::string(20, ' ')) return false;
    }
    return true;
  })) << "the screen stands at the top-left corner, the rest blank:\n"
      << Screen();
  tmux_->SendKeys({"e"});
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
}

}  // namespace
