#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/talvo_tmux.h"

namespace {

using testing_support::TmuxSession;

// Lines 21 to 40 of the instructions, as the window shows them after one PgDn.
const char* const kSecondPage[] = {
    "this option once for each machine TALVO is installed. The",
    "Configuration screen has 4 items which MUST be filled in or the",
    "program may not run properly. Items 1 & 2 should have an entry",
    "similar to this: C:\\UTIL or D:\\UTILITY. Do not add a backslash to",
    "the end of the path name! Entry 3 should be answered Y if you are",
    "a registered user of PKZIP and have Authenticity verification",
    "capability. Entry 4 should be answered with Y for automatic Zip",
    "Comment availability.",
    "",
    "When you are through with the Configuration screen, press F10 to",
    "save the options to a file called TALVO.CFG. This file will be",
    "saved to the directory that TALVO.EXE is stored. You will then be",
    "returned to the Main Menu. You may now Start TALVO.",
    "",
    "Suggestions:",
    "Run the program from within the directory containing the ZIP",
    "files you want processed.",
    "Make sure you have sufficient space on your hard disk. At least",
    "double the space of the ZIP file to be processed.",
    "If a ZIP file you wish to process has Authenticity Verification",
};

// A text row of the window: the line from column 7, spaces to column 73.
std::string WindowRow(std::string line) {
  line.resize(67, ' ');
  return line;
}

class InstructionsEndToEnd : public testing_support::TalvoInTmux {};

TEST_F(InstructionsEndToEnd, PgDnShowsLines21To40AndEscReturnsToTheMainMenu) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TmuxSession& tmux = *tmux_;

  tmux.SendKeys({"i"});
  ASSERT_TRUE(tmux.WaitForText("TALVO Version 1.12S Instructions"));
  ASSERT_TRUE(tmux.WaitFor([&] {
    return testing_support::CellsText(tmux.CaptureCells()[2], 7, 73) ==
           WindowRow("   TALVO allows you to create and insert FILE_ID.DIZ and/or");
  }));

  tmux.SendKeys({"PgDn"});
  ASSERT_TRUE(tmux.WaitFor(
      [&] { return testing_support::CellsText(tmux.CaptureCells()[2], 7, 73) == WindowRow(kSecondPage[0]); }));
  auto screen = tmux.CaptureCells();
  for (std::size_t row = 3; row <= 22; ++row)
    EXPECT_EQ(testing_support::CellsText(screen[row - 1], 7, 73), WindowRow(kSecondPage[row - 3])) << "row " << row;
  EXPECT_EQ(testing_support::CellsText(screen[10], 74, 74), "\u25D8") << "thumb on row 11";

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
  EXPECT_EQ(ExitCodeWithTerminalRestored(), 0);
}

}  // namespace
