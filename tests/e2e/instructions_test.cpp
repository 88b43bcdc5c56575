#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "help/instruction_lines.h"
#include "support/tmux_session.h"

namespace {

using testing_support::TmuxSession;

// The text of cells col1 to col2 (from 1) of a captured row.
std::string CellText(const testing_support::TmuxRow& row, int col1, int col2) {
  std::string text;
  for (int col = col1; col <= col2; ++col) text += row[static_cast<std::size_t>(col - 1)].text;
  return text;
}

class InstructionsEndToEnd : public ::testing::Test {
 protected:
  InstructionsEndToEnd() {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "";
  }
  ~InstructionsEndToEnd() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  TmuxSession::Options Options() const {
    TmuxSession::Options options;
    options.command = TALVO_BINARY_DIR "/bin/talvo";
    options.working_dir = dir_;
    options.env = {{"PATH", dir_}};
    return options;
  }

  std::string dir_;
};

TEST_F(InstructionsEndToEnd, PgDnShowsLines21To40AndEscReturnsToTheMainMenu) {
  const auto lines = talvo::BuildInstructionLines();
  TmuxSession tmux(Options());
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.WaitForText("Main Menu"));

  tmux.SendKeys({"i"});
  ASSERT_TRUE(tmux.WaitForText("TALVO Version 1.12S Instructions"));
  ASSERT_TRUE(tmux.WaitFor([&] { return CellText(tmux.CaptureCells()[2], 7, 71) == lines[0]; }));

  tmux.SendKeys({"PgDn"});
  ASSERT_TRUE(tmux.WaitFor([&] { return CellText(tmux.CaptureCells()[2], 7, 71) == lines[20]; }));
  auto screen = tmux.CaptureCells();
  for (int row = 3; row <= 22; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row + 17)];
    EXPECT_EQ(CellText(screen[row - 1], 7, 73), line + "  ") << "row " << row;
  }
  EXPECT_EQ(CellText(screen[10], 74, 74), "\u25D8") << "thumb on row 11";

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor([&] {
    std::vector<std::string> rows = tmux.Capture();
    return rows.at(10).find("Main Menu") != std::string::npos &&
           rows.at(20).find("Start TALVO Version 1.12S Program") != std::string::npos;
  }));
  screen = tmux.CaptureCells();
  EXPECT_EQ(screen[11][31].bg, 7) << "Start Program highlighted";
  EXPECT_NE(screen[12][31].bg, 7);

  tmux.SendKeys({"e"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

}  // namespace
