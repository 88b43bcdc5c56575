#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/build_dirs.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TmuxCell;
using testing_support::TmuxRow;
using testing_support::TmuxSession;

const std::string kTalvo = testing_support::TalvoProgram();

// ANSI colours of a DOS attribute as the terminal shows them.
struct Colours {
  int fg;
  int bg;
};
Colours Ansi(int attr) {
  const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int fg = attr & 15;
  return {(fg & 8) + map[fg & 7], map[(attr >> 4) & 7]};
}

// The program in tmux at 80 x 25, run by a shell that records the terminal modes
// before and after it, its exit code, and its process id.
class MainScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    session_.reset();
    fs::remove_all(dir_);
  }

  void Start(bool without_bce = false) {
    TmuxSession::Options options;
    options.command = "stty -g > before; sh -c 'echo $$ > pid; exec \"$0\"' '" + kTalvo +
                      "'; echo $? > rc; stty -g > after";
    options.working_dir = dir_;
    options.without_bce = without_bce;
    session_ = std::make_unique<TmuxSession>(options);
    ASSERT_TRUE(session_->started());
    ASSERT_TRUE(session_->WaitForText("Start TALVO Version 1.12S Program")) << Screen();
  }

  std::string Screen() const {
    std::string text;
    for (const std::string& row : session_->Capture()) text += row + "\n";
    return text;
  }

  // Characters of columns col1..col2 (from 1) of a row.
  static std::string Text(const TmuxRow& row, int col1, int col2) {
    return testing_support::CellsText(row, col1, col2);
  }
  std::string Text(int row, int col1, int col2) const { return session_->Cells(row, col1, col2); }

  std::string File(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Waits for the shell to record the exit code, and checks the terminal modes.
  int ExitCodeWithModesRestored() {
    EXPECT_TRUE(session_->WaitFor([&] { return !File("after").empty(); })) << Screen();
    EXPECT_EQ(File("before"), File("after")) << "stty -g before and after";
    EXPECT_EQ(session_->Format("#{alternate_on}"), "0");
    std::optional<int> pane = session_->WaitForExit();
    EXPECT_EQ(pane, 0) << "the shell ends normally";
    return std::stoi(File("rc"));
  }

  std::string DescriptionLine() const { return Text(21, 23, 57); }

  std::string dir_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(MainScreenTest, MainScreenAppears) {
  Start();
  std::vector<TmuxRow> cells = session_->CaptureCells();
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
  EXPECT_EQ(session_->Format("#{alternate_on}"), "1");
  EXPECT_FALSE(session_->Dead());
}

TEST_F(MainScreenTest, ColoursOfTheMainScreen) {
  Start(/*without_bce=*/true);
  std::vector<TmuxRow> cells = session_->CaptureCells();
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
    Colours want = Ansi(e.attr);
    for (int col = e.col1; col <= e.col2; ++col) {
      const TmuxCell& cell = cells[e.row - 1][col - 1];
      EXPECT_EQ(cell.fg, want.fg) << e.what << " at " << col << "," << e.row;
      EXPECT_EQ(cell.bg, want.bg) << e.what << " at " << col << "," << e.row;
    }
  }
}

TEST_F(MainScreenTest, KeysMoveTheHighlightInEveryForm) {
  Start();
  session_->SendKeys({"Down"});
  ASSERT_TRUE(session_->WaitFor([&] { return DescriptionLine() == "  Display Instructions for TALVO   "; }))
      << DescriptionLine();
  session_->SendRaw("\033[4~");  // End as tmux and the Linux console send it
  ASSERT_TRUE(session_->WaitFor([&] { return DescriptionLine() == " Configure TALVO for your System   "; }))
      << DescriptionLine();
  session_->SendRaw("\033OH");  // Home as xterm sends it
  ASSERT_TRUE(session_->WaitFor([&] { return DescriptionLine() == " Start TALVO Version 1.12S Program "; }))
      << DescriptionLine();
  session_->SendKeys({"Up"});
  ASSERT_TRUE(session_->WaitFor([&] { return DescriptionLine() == " Configure TALVO for your System   "; }));
  session_->SendKeys({"Escape"});
  session_->SendKeys({"Home"});
  ASSERT_TRUE(session_->WaitFor([&] { return DescriptionLine() == " Start TALVO Version 1.12S Program "; }));
  EXPECT_FALSE(session_->Dead()) << "Esc leaves the menu open";
}

TEST_F(MainScreenTest, ExitProgramEndsWithZeroAndTheTerminalAsBefore) {
  Start();
  session_->SendKeys({"e"});
  EXPECT_EQ(ExitCodeWithModesRestored(), 0);
}

TEST_F(MainScreenTest, SigtermEndsWith143AndTheTerminalAsBefore) {
  Start();
  int pid = std::stoi(File("pid"));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(ExitCodeWithModesRestored(), 143);
}

TEST_F(MainScreenTest, ClickOnExitProgramEndsWithZero) {
  Start();
  session_->SendRaw("\033[<0;30;14M");
  ASSERT_TRUE(session_->WaitFor([&] { return DescriptionLine() == " Exit TALVO Version 1.12S Program  "; }))
      << "the press highlights Exit Program";
  session_->SendRaw("\033[<0;30;14m");
  EXPECT_EQ(ExitCodeWithModesRestored(), 0);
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
  Start();
  std::vector<std::string> before = session_->Capture();
  session_->Resize(70, 20);
  ASSERT_TRUE(session_->WaitForText("TALVO needs at least 80 columns and 25 rows.")) << Screen();
  session_->SendKeys({"Down"});
  std::string tty = session_->Format("#{pane_tty}");
  ASSERT_TRUE(session_->WaitFor([&] { return UnreadInput(tty) == 0; }));
  session_->Resize(80, 25);
  ASSERT_TRUE(session_->WaitFor([&] { return session_->Capture() == before; })) << Screen();
  session_->Resize(100, 30);
  ASSERT_TRUE(session_->WaitFor([&] {
    std::vector<TmuxRow> cells = session_->CaptureCells();
    for (int row = 1; row <= 30; ++row) {
      std::string left = Text(cells[row - 1], 1, 80), right = Text(cells[row - 1], 81, 100);
      if (left != (row <= 25 ? before[row - 1] : std::string(80, ' ')) || right != std::string(20, ' '))
        return false;
    }
    return true;
  })) << "the screen stands at the top-left corner, the rest blank:\n" << Screen();
  session_->SendKeys({"e"});
  EXPECT_EQ(ExitCodeWithModesRestored(), 0);
}

}  // namespace
